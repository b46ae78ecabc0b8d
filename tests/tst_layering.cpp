// The folders of the program stand in one order, app, pane, views, settings, fs:
// a folder includes only folders below it, and fs/ knows no widgets. This test
// reads every #include of the sources, so the order holds without anyone
// remembering it.
#include "support/testenvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// The position is the rank: app is 0 and fs is 4, and a smaller number means a higher folder.
// sources_keep_the_order() also takes from this list the folders it scans, so a new folder must be
// entered at its right place.
const QStringList folder_order = {
    QStringLiteral("app"), QStringLiteral("pane"), QStringLiteral("views"), QStringLiteral("settings"),
    QStringLiteral("fs"),
};

// Whether a Qt header name belongs to a module above Qt Core.
bool is_gui_header(const QString &header)
{
    // Asked once and kept, as the function runs for many includes.
    static const QString headers = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    if (header.startsWith(QLatin1String("QtGui/")) || header.startsWith(QLatin1String("QtWidgets/")))
        return true;
    // Any other name with a slash, such as QtCore/QFile or sys/stat.h, is not taken for a GUI
    // header.
    if (header.contains(QLatin1Char('/')))
        return false;
    // A bare name is judged by where Qt keeps its header: QWidget is found below QtWidgets, QFile
    // in neither folder. This needs Qt's headers on the machine; without them the rows for QWidget
    // and QPixmap in rule_catches() would fail.
    return QFile::exists(headers + QStringLiteral("/QtGui/") + header)
           || QFile::exists(headers + QStringLiteral("/QtWidgets/") + header);
}

// One line per include of `text` (a file of `folder`) that breaks the order,
// as "file:line: reason".
QStringList violations(const QString &file, const QString &folder, const QString &text)
{
    // Captures the first folder of a quoted include, allowing blanks around the #, so
    // "pane/explorerpane.h" gives pane. A quoted include without a folder does not match and is
    // not judged.
    static const QRegularExpression project_include(QStringLiteral("^\\s*#\\s*include\\s*\"([a-z]+)/"));
    static const QRegularExpression system_include(QStringLiteral("^\\s*#\\s*include\\s*<([^>]+)>"));
    const int own_rank = folder_order.indexOf(folder);
    QStringList found;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("%1:%2: ").arg(file).arg(i + 1);
        const auto project = project_include.match(lines[i]);
        if (project.hasMatch()) {
            const QString target = project.captured(1);
            const int rank = folder_order.indexOf(target);
            // A folder outside the list has rank -1 and is ignored. For a file in views, rank 2,
            // an include from pane, rank 1, is a violation, while settings, rank 3, and views
            // itself are allowed.
            if (rank >= 0 && rank < own_rank)
                found << where + QStringLiteral("%1/ includes %2/, a folder above it").arg(folder, target);
        }
        const auto system = system_include.match(lines[i]);
        if (folder == QLatin1String("fs") && system.hasMatch() && is_gui_header(system.captured(1)))
            found << where + QStringLiteral("fs/ includes the widget or GUI header <%1>").arg(system.captured(1));
    }
    return found;
}

} // namespace

class TestLayering : public QObject
{
    Q_OBJECT

private slots:
    void rule_catches_data();
    void rule_catches();
    void sources_keep_the_order();
};

// Rows with a count of 0 matter as much as the others: they show that the rule does not object to
// allowed includes, such as a widget outside fs.
void TestLayering::rule_catches_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("settings reaching app") << "settings" << "#include \"app/vantrel.h\"\n" << 1;
    QTest::newRow("views reaching pane") << "views" << "#include <QDir>\n#include \"pane/explorerpane.h\"\n" << 1;
    QTest::newRow("fs reaching views") << "fs" << "#  include \"views/foldersortmodel.h\"\n" << 1;
    QTest::newRow("fs with a widget") << "fs" << "#include <QWidget>\n" << 1;
    QTest::newRow("fs with a GUI class") << "fs" << "#include <QPixmap>\n" << 1;
    QTest::newRow("fs with a module path") << "fs" << "#include <QtWidgets/QLabel>\n" << 1;
    QTest::newRow("fs with core only") << "fs" << "#include <QFile>\n#include \"fs/uniquefd.h\"\n" << 0;
    QTest::newRow("app reaching down") << "app" << "#include \"pane/explorerpane.h\"\n#include \"fs/fsresult.h\"\n" << 0;
    QTest::newRow("settings with a widget") << "settings" << "#include <QDialog>\n" << 0;
    QTest::newRow("own folder") << "views" << "#include \"views/dropprompt.h\"\n" << 0;
}

void TestLayering::rule_catches()
{
    QFETCH(QString, folder);
    QFETCH(QString, text);
    QFETCH(int, count);
    // The file name is only a label for the messages; nothing is opened, since the text comes from
    // the row.
    QCOMPARE(violations(folder + QStringLiteral("/x.cpp"), folder, text).size(), count);
}

void TestLayering::sources_keep_the_order()
{
    const QDir root(QStringLiteral(VANTREL_SOURCE_DIR));
    QStringList found;
    int files = 0;
    for (const QString &folder : folder_order) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            // Violations are gathered over all files and reported together at the end, so one run
            // shows the full list.
            found << violations(root.relativeFilePath(path), folder, QString::fromUtf8(file.readAll()));
            ++files;
        }
    }
    // A wrong source path would give no files and so no violations, and the test would pass
    // without having read anything. This lower bound prevents that.
    QVERIFY2(files > 50, "the sources were not found");
    QVERIFY2(found.isEmpty(), qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
}

VANTREL_TEST_GUILESS_MAIN(TestLayering)

#include "tst_layering.moc"
