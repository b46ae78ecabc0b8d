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
#include <QTreeView>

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
    void hidden_folders_open_data();
    void hidden_folders_open();

private:
    // "<base>" and "<home>" at the start of a text stand for those folders.
    QString expand(const QString &text) const;
    // The pane shows the folder: field, views rooted at it with its contents and
    // never a "/" item, and the tree's current item.
    static void verify_shows(ExplorerPane *pane, const QString &folder);

    QString base;
    QString start;
    QString working_folder;
};

void TestAddressField::initTestCase()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("typed"));
    for (const char *name : {"A", "B", "sp ", ".hidden/x", ".hidden/.inner", "A/Docs", "A/Docs "})
        QVERIFY(QDir(base).mkpath(QLatin1String(name)));
    QVERIFY(QDir(QDir::homePath()).mkpath(QStringLiteral("x")));
    // Each hidden folder opened holds something to show.
    const QStringList filled{base + QStringLiteral("/.hidden/x"), base + QStringLiteral("/.hidden/.inner"),
                             QDir::homePath() + QStringLiteral("/.config/app"),
                             QDir::homePath() + QStringLiteral("/.local/share/Trash/files")};
    for (const QString &folder : filled) {
        QVERIFY(QDir().mkpath(folder));
        QFile seen(folder + QStringLiteral("/seen.txt"));
        QVERIFY(seen.open(QIODevice::WriteOnly));
    }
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

    QTest::newRow("parent of the root") << "/.." << "/" << "/";
    QTest::newRow("through the parent of the root") << "/../tmp" << "/tmp" << "/tmp";
    QTest::newRow("relative") << "A" << "<base>/A" << "<base>/A";
    QTest::newRow("relative with dot steps") << "./A/../A" << "<base>/A" << "<base>/A";
    QTest::newRow("home") << "~" << "<home>" << "<home>";
    QTest::newRow("in home") << "~/x" << "<home>/x" << "<home>/x";
    // Refused as a path that does not exist is: no file becomes the pane's folder.
    QTest::newRow("a file") << "<base>/A/file.txt" << "<start>" << "<base>/A/file.txt";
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

void TestAddressField::verify_shows(ExplorerPane *pane, const QString &folder)
{
    QCOMPARE(pane->current_path, folder);
    QCOMPARE(pane->path_input->text(), folder);
    QVERIFY(wait_for_folder_loaded(pane->model, folder));
    const QDir::Filters listed = QDir::AllEntries | QDir::NoDotAndDotDot;
    QStringList expected = QDir(folder).entryList(listed, QDir::Name);
    expected.sort();
    for (QAbstractItemView *view : pane->views()) {
        const QModelIndex root = view->rootIndex();
        QCOMPARE(pane->model->filePath(pane->proxy_model->mapToFileSystem(root)), folder);
        QStringList names;
        for (int row = 0; row < pane->proxy_model->rowCount(root); ++row)
            names << pane->proxy_model->index(row, 0, root).data().toString();
        names.sort();
        QCOMPARE(names, expected);
    }
    QCOMPARE(pane->model->filePath(pane->tree_proxy->mapToFileSystem(pane->tree->currentIndex())), folder);
}

void TestAddressField::hidden_folders_open_data()
{
    // `typed` in the field; `top` the hidden folder nearest the root, which its
    // parent's listing keeps leaving out.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("top");
    QTest::newRow("hidden folder of home") << "~/.config" << "<home>/.config" << "<home>/.config";
    QTest::newRow("folder inside it") << "~/.config/app" << "<home>/.config/app" << "<home>/.config";
    QTest::newRow("hidden inside hidden") << "<base>/.hidden/.inner" << "<base>/.hidden/.inner"
                                          << "<base>/.hidden";
    QTest::newRow("the Trash's files") << "~/.local/share/Trash/files" << "<home>/.local/share/Trash/files"
                                       << "<home>/.local";
}

// A hidden folder typed opens with its contents; Back and the next start come
// back to it, and its parent still leaves it out.
void TestAddressField::hidden_folders_open()
{
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    QFETCH(QString, top);
    typed = expand(typed);
    folder = expand(folder);
    top = expand(top);

    TestEnvironment::clear_settings();
    auto *window = new Vantrel();
    ExplorerPane *pane = window->pane_left;
    pane->navigate(start);
    pane->path_input->setText(typed);
    QTest::keyClick(pane->path_input, Qt::Key_Return);
    verify_shows(pane, folder);
    if (QTest::currentTestFailed())
        return;

    const QString parent = QFileInfo(top).absolutePath();
    pane->navigate(parent);
    QVERIFY(wait_for_folder_loaded(pane->model, parent));
    QVERIFY(QFileInfo::exists(top));
    const QModelIndex listed = pane->proxy_model->mapFromFileSystem(pane->model->index(top));
    QVERIFY2(!listed.isValid(), "the parent lists the hidden folder");
    QVERIFY(!pane->tree_proxy->mapFromFileSystem(pane->model->index(top)).isValid());

    pane->go_back();
    verify_shows(pane, folder);
    // After the home folder of the start.
    QCOMPARE(pane->history, (QStringList{QDir::homePath(), start, folder, parent}));
    QCOMPARE(pane->history_index, 2);

    window->close();
    delete window;
    {
        QSettings store(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
        QCOMPARE(store.value(QStringLiteral("PaneLeft/currentPath")).toString(), folder);
        store.setValue(QStringLiteral("alwaysLoadHome"), false);
    }
    Vantrel again;
    verify_shows(again.pane_left, folder);
}

VANTREL_TEST_MAIN(TestAddressField)
#include "tst_addressfield.moc"
