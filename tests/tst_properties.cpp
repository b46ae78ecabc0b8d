/*
 * Builds the properties dialog for files and folders made on the spot, turns its form into plain
 * "label=value" strings and compares them with the expected rows. The size text is tested apart,
 * through the static format_size(), and the row tests use that same function where the file system
 * decides the size. Rows are compared by position, so a row added to or moved in the dialog shifts
 * the indexes used here.
 */
#include "pane/propertiesdialog.h"
#include "support/filetree.h"
#include "support/testenvironment.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QWindow>

class TestProperties : public QObject
{
    Q_OBJECT

private slots:
    void format_size_data();
    void format_size();
    void rows_data();
    void rows();
    void close_button_closes();
    void title_and_rows_show_names_as_they_are();

private:
    // "label=value" per row of the dialog's form, and the whole-row widgets' texts.
    static QStringList rows_of(const PropertiesDialog &dialog);
};

void TestProperties::format_size_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // 2 to the power of 40, typed as qint64 because the shift would overflow an int.
    const qint64 tb = qint64(1) << 40;
    QTest::newRow("zero") << qint64(0) << "0.00 B";
    QTest::newRow("below a KB") << qint64(1023) << "1023.00 B";
    QTest::newRow("one and a half KB") << qint64(1536) << "1.50 KB";
    // 1048575 / 1024 is 1023.999, which rounds to 1024.00. The unit is chosen before rounding, so
    // it stays KB and does not become 1.00 MB.
    QTest::newRow("a byte short of a MB") << qint64(1048575) << "1024.00 KB";
    QTest::newRow("one MB") << qint64(1048576) << "1.00 MB";
    QTest::newRow("one TB") << tb << "1.00 TB";
    QTest::newRow("1024 TB") << tb * 1024 << "1.00 PB";
    // PB is the last unit, so the number goes on growing past 1024. The value is about 3.5e18 and
    // still fits into qint64.
    QTest::newRow("3072 PB") << tb * 1024 * 3072 << "3072.00 PB";
}

void TestProperties::format_size()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(PropertiesDialog::format_size(bytes), text);
}

// Walks the form row by row and reads the label and field widgets. A row without such a pair is
// one widget across both columns: a button gives its text in brackets, anything else gives "?".
QStringList TestProperties::rows_of(const PropertiesDialog &dialog)
{
    const auto *form = dialog.findChild<QFormLayout *>();
    QStringList rows;
    for (int row = 0; row < form->rowCount(); ++row) {
        const QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        const QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        if (!label || !field) {
            const QLayoutItem *spanning = form->itemAt(row, QFormLayout::SpanningRole);
            const auto *button = spanning ? qobject_cast<QPushButton *>(spanning->widget()) : nullptr;
            rows.append(button ? QStringLiteral("[%1]").arg(button->text()) : QStringLiteral("?"));
            continue;
        }
        const auto *value = qobject_cast<QLabel *>(field->widget());
        // A value label that is not set to plain text yields "(rich)", so every comparison with
        // its expected text fails. This is how the rows also check that names are not rendered as
        // markup.
        const QString shown = value->textFormat() == Qt::PlainText ? value->text() : QStringLiteral("(rich)");
        rows.append(qobject_cast<QLabel *>(label->widget())->text() + QLatin1Char('=') + shown);
    }
    return rows;
}

void TestProperties::rows_data()
{
    QTest::addColumn<QString>("name"); // in a fresh work folder; empty for the root
    QTest::addColumn<bool>("folder");
    // File permissions, written in octal. They are applied to files; a folder keeps those that
    // mkpath() gives it.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("attributes");

    QTest::newRow("file, read and write") << "notes.txt" << false << 0644 << "Properties - notes.txt"
                                           << "File" << "1.50 KB" << "Read, Write";
    QTest::newRow("executable file") << "run.sh" << false << 0755 << "Properties - run.sh" << "File"
                                     << "1.50 KB" << "Read, Write, Execute";
    // Rendered as rich text, this name would lose its tags and show a bold x.
    QTest::newRow("markup in the name") << "<b>x<b>.txt" << false << 0644 << "Properties - <b>x<b>.txt"
                                        << "File" << "1.50 KB" << "Read, Write";
    QTest::newRow("folder") << "Photos" << true << 0755 << "Properties - Photos" << "Directory" << QString()
                            << "Read, Write, Execute";
    // The root has no name, so the title ends after the dash. Mode and attributes are placeholders
    // that the test does not use.
    QTest::newRow("root") << QString() << true << 0 << "Properties - " << "Directory" << QString()
                          << QString();
}

void TestProperties::rows()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, type);
    QFETCH(QString, size);
    QFETCH(QString, attributes);

    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("properties"));
    const QString path = name.isEmpty() ? QStringLiteral("/") : work + QLatin1Char('/') + name;
    // set_times gives a modification time 1000 s after the access time.
    const time_t accessed = 1710000000;
    // The two times differ, so a dialog that showed the access time as "Modified" would be caught.
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(accessed + 1000);
    if (!name.isEmpty()) {
        if (folder)
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(write_file(path, QByteArray(1536, 'x'), mode_t(mode)));
        // Comes after the file is written, since writing sets the modification time to now.
        QVERIFY(set_times(path, accessed));
    }
    // Created once the times are set, because QFileInfo may keep the values it has read.
    const QFileInfo info(path);

    PropertiesDialog dialog(path);
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(dialog.width(), 400);
    QStringList rows = rows_of(dialog);
    // Then the owner, group and permissions, and for a folder its contents.
    QCOMPARE(rows.size(), info.isDir() ? 12 : 11);
    QCOMPARE(rows.at(0), QStringLiteral("Name:") + QLatin1Char('=') + name);
    QCOMPARE(rows.at(1), QStringLiteral("Type:=") + type);
    QCOMPARE(rows.at(2), QStringLiteral("Location:=") + (name.isEmpty() ? QStringLiteral("/") : work));
    // A folder's size is that of its own entry, which the file system chooses.
    QCOMPARE(rows.at(3), QStringLiteral("Size:=")
                             + (size.isEmpty() ? PropertiesDialog::format_size(info.size()) : size));
    const QDateTime born = info.birthTime();
    // Some file systems record no creation time. The row is then still there, with an empty value.
    QCOMPARE(rows.at(4), QStringLiteral("Created:=")
                             + (born.isValid() ? QLocale().toString(born, QLocale::LongFormat) : QString()));
    // The times and permissions of the root are not under the test's control, so these rows are
    // skipped for it.
    if (!name.isEmpty())
        QCOMPARE(rows.at(5), QStringLiteral("Modified:=") + QLocale().toString(modified, QLocale::LongFormat));
    if (!name.isEmpty())
        QCOMPARE(rows.at(6), QStringLiteral("Attributes:=") + attributes);
    QCOMPARE(rows.at(7), QStringLiteral("Owner:=") + info.owner());
    QCOMPARE(rows.at(8), QStringLiteral("Group:=") + info.group());
    QVERIFY(rows.at(9).startsWith(QStringLiteral("Permissions:=")));
    // The rows were read right after construction, so the contents row still has the text shown
    // while counting.
    if (info.isDir())
        QVERIFY(rows.at(10).startsWith(QStringLiteral("Contents:=Counting… ")));
    QCOMPARE(rows.last(), QStringLiteral("[Close]"));
    QDir(work).removeRecursively();
}

void TestProperties::close_button_closes()
{
    PropertiesDialog dialog(QDir::tempPath());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QPushButton *>()->click();
    QVERIFY(!dialog.isVisible());
    // Close ends the dialog as accepted, not as rejected.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// A name can neither break the dialog's lines, read backwards, nor lose "[*]",
// which a window title would take for its mark of unsaved changes.
void TestProperties::title_and_rows_show_names_as_they_are()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("shown names"));
    const QString folder = work + QStringLiteral("/in\nside");
    // The three bytes are U+202E, which makes the text after it run from right to left, so the
    // ending would appear as "exe.pdf". The literal is split there because f and d are hex digits
    // and would be read as part of the last escape.
    const QString path = folder + QString::fromUtf8("/a[*]b\xE2\x80\xAE" "fdp.exe");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(write_file(path, "x"));

    PropertiesDialog dialog(path);
    dialog.show();
    // The native window read below exists once the dialog has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowHandle()->title(), QStringLiteral("Properties - a[*]b\\u202Efdp.exe"));
    const QStringList rows = rows_of(dialog);
    QCOMPARE(rows.at(0), QStringLiteral("Name:=a[*]b\\u202Efdp.exe"));
    // The line break in the folder name is shown as a backslash and an n, so the location stays on
    // one line.
    QCOMPARE(rows.at(2), QStringLiteral("Location:=") + work + QStringLiteral("/in\\nside"));
    QDir(work).removeRecursively();
}

VANTREL_TEST_MAIN(TestProperties)
#include "tst_properties.moc"
