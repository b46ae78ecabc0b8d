#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filetableview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

// What the address field does with the texts users type: where the pane ends up,
// what its views show, and what the next start opens from another working folder.
class TestAddressField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void typed_text_data();
    void typed_text();
    void refused_hidden_folder_stays_unlisted();

private:
    // "<base>" and "<home>" at the start of a text stand for those folders.
    QString expand(const QString &text) const;

    QString base;
    QString start;
    QString working_folder;
};

void TestAddressField::initTestCase()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("typed"));
    for (const char *name : {"A", "B", "sp ", ".hidden/x", "A/Docs", "A/Docs "})
        QVERIFY(QDir(base).mkpath(QLatin1String(name)));
    QVERIFY(QDir(QDir::homePath()).mkpath(QStringLiteral("x")));
    QFile file(base + QStringLiteral("/A/file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    start = base + QStringLiteral("/B");
    working_folder = QDir::currentPath();
}

void TestAddressField::cleanup()
{
    QDir::setCurrent(working_folder);
}

QString TestAddressField::expand(const QString &text) const
{
    QString expanded = text;
    expanded.replace(QLatin1String("<base>"), base);
    expanded.replace(QLatin1String("<home>"), QDir::homePath());
    return expanded;
}

void TestAddressField::typed_text_data()
{
    // `shown` is where the pane is after Return; "<start>" where it was before.
    // `field` is what the address field then holds.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("field");

    QTest::newRow("hidden folder") << "<base>/.hidden" << "<start>" << "<start>";
    QTest::newRow("folder inside a hidden one") << "<base>/.hidden/x" << "<start>" << "<start>";
    QTest::newRow("hidden folder of home, typed with ~") << "~/.config" << "<start>" << "<start>";
    QTest::newRow("parent of the root") << "/.." << "/" << "/";
    QTest::newRow("through the parent of the root") << "/../tmp" << "/tmp" << "/tmp";
    QTest::newRow("relative") << "A" << "<base>/A" << "<base>/A";
    QTest::newRow("relative with dot steps") << "./A/../A" << "<base>/A" << "<base>/A";
    QTest::newRow("home") << "~" << "<home>" << "<home>";
    QTest::newRow("in home") << "~/x" << "<home>/x" << "<home>/x";
    QTest::newRow("a file") << "<base>/A/file.txt" << "<base>/A/file.txt" << "<base>/A/file.txt";
    QTest::newRow("trailing spaces") << "<base>/A  " << "<base>/A" << "<base>/A";
    QTest::newRow("relative with spaces around") << " A " << "<base>/A" << "<base>/A";
    QTest::newRow("name ending in a space") << "sp " << "<base>/sp " << "<base>/sp ";
    // The name as typed wins over the trimmed one, which also exists.
    QTest::newRow("name ending in a space beside one without") << "<base>/A/Docs " << "<base>/A/Docs "
                                                               << "<base>/A/Docs ";
    QTest::newRow("does not exist") << "<base>/missing" << "<start>" << "<base>/missing";
    QTest::newRow("tilde of nobody") << "~nobody" << "<start>" << "~nobody";
}

void TestAddressField::typed_text()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, field);
    typed = expand(typed);
    shown = shown == QLatin1String("<start>") ? start : expand(shown);
    field = field == QLatin1String("<start>") ? start : expand(field);
    if (!QFileInfo::exists(shown))
        QSKIP("this system has no such folder");

    TestEnvironment::clear_settings();
    QVERIFY(QDir::setCurrent(base));
    auto *window = new Vantrel();
    ExplorerPane *pane = window->pane_left;
    pane->navigate(start);
    QCOMPARE(pane->current_path, start);

    pane->path_input->setText(typed);
    QTest::keyClick(pane->path_input, Qt::Key_Return);

    QCOMPARE(pane->current_path, shown);
    QCOMPARE(pane->path_input->text(), field);
    QCOMPARE(pane->history.last(), shown);
    // The views show the folder: their root is its item, never the model's top,
    // whose one item is "/".
    for (QAbstractItemView *view : pane->views()) {
        const QModelIndex root = pane->proxy_model->mapToFileSystem(view->rootIndex());
        QVERIFY(root.isValid());
        QCOMPARE(pane->model->filePath(root), shown);
    }
    if (QFileInfo(shown).isDir()) {
        QVERIFY(wait_for_folder_loaded(pane->model, shown));
        const QModelIndex root = pane->table->rootIndex();
        for (int row = 0; row < pane->proxy_model->rowCount(root); ++row)
            QVERIFY(pane->proxy_model->index(row, 0, root).data().toString() != QLatin1String("/"));
    }

    window->close();
    delete window;
    {
        QSettings store(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
        QCOMPARE(store.value(QStringLiteral("PaneLeft/currentPath")).toString(), shown);
        store.setValue(QStringLiteral("alwaysLoadHome"), false);
    }

    // The next start, from another working folder, opens the same folder.
    QVERIFY(QDir::setCurrent(QDir::homePath()));
    Vantrel again;
    QCOMPARE(again.pane_left->current_path, shown);
}

// Typing a hidden folder must not make the model list it from then on.
void TestAddressField::refused_hidden_folder_stays_unlisted()
{
    TestEnvironment::clear_settings();
    Vantrel window;
    ExplorerPane *pane = window.pane_left;
    pane->navigate(start);
    pane->path_input->setText(base + QStringLiteral("/.hidden/x"));
    QTest::keyClick(pane->path_input, Qt::Key_Return);
    QCOMPARE(pane->current_path, start);

    pane->navigate(base);
    QVERIFY(wait_for_folder_loaded(pane->model, base));
    QStringList names;
    const QModelIndex root = pane->table->rootIndex();
    for (int row = 0; row < pane->proxy_model->rowCount(root); ++row)
        names << pane->proxy_model->index(row, 0, root).data().toString();
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("sp ")}));
}

VANTREL_TEST_MAIN(TestAddressField)
#include "tst_addressfield.moc"
