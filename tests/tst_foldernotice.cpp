#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "pane/foldernotice.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "support/withoutdacoverride.h"

#include <QDir>
#include <QStackedWidget>
#include <QTest>

#include <sys/stat.h>

// A folder that cannot be listed says so over the views instead of looking empty.
class TestFolderNotice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unreadable_folder_says_so_data();
    void unreadable_folder_says_so();
    void folder_gone_while_loading_says_so();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // The line over the views when shown, else an empty text.
    QString notice() const
    {
        const auto *label = pane->view_stack->findChild<QLabel *>(QStringLiteral("folderNotice"));
        return label && label->isVisible() ? label->text() : QString();
    }

    QString work;
    Vantrel *window = nullptr;
    ExplorerPane *pane = nullptr;
};

void TestFolderNotice::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("notice"));
    window = new Vantrel();
    pane = window->pane_left;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestFolderNotice::cleanup()
{
    delete window;
    window = nullptr;
    ::chmod(QFile::encodeName(path(QStringLiteral("locked"))).constData(), 0755);
    QDir(work).removeRecursively();
}

void TestFolderNotice::unreadable_folder_says_so_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("detailed") << "list";
    QTest::newRow("matrix") << "icons";
    QTest::newRow("ordered") << "ordered";
}

void TestFolderNotice::unreadable_folder_says_so()
{
    QFETCH(QString, mode);
    QVERIFY(QDir(work).mkpath(QStringLiteral("locked")));
    QVERIFY(write_file(path(QStringLiteral("locked/secret.txt")), "s"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("open")));
    QVERIFY(::chmod(QFile::encodeName(path(QStringLiteral("locked"))).constData(), 0300) == 0);
    pane->set_view_mode(mode);

    const WithoutDacOverride as_a_user;
    if (!as_a_user.active())
        QSKIP("file modes cannot be made to bind this process");
    pane->navigate(path(QStringLiteral("locked")));
    QCOMPARE(pane->current_path, path(QStringLiteral("locked")));
    QCOMPARE(notice(), QStringLiteral("You don't have permission to see the contents of this folder."));
    // Over the views, the size of their stack.
    const auto *label = pane->view_stack->findChild<QLabel *>(QStringLiteral("folderNotice"));
    QCOMPARE(label->geometry(), pane->view_stack->rect());

    // A folder that can be read shows no line.
    pane->navigate(path(QStringLiteral("open")));
    QVERIFY(wait_for_folder_loaded(window->model, path(QStringLiteral("open"))));
    QCOMPARE(notice(), QString());
    pane->go_back();
    QCOMPARE(notice(), QStringLiteral("You don't have permission to see the contents of this folder."));
}

void TestFolderNotice::folder_gone_while_loading_says_so()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("brief")));
    pane->navigate(path(QStringLiteral("brief")));
    QCOMPARE(notice(), QString());
    QVERIFY(QDir(work).rmdir(QStringLiteral("brief")));
    // Either the pane says so where the folder was, or it has left for a folder
    // that exists; it never shows the vanished folder as an empty one.
    QTRY_VERIFY_WITH_TIMEOUT(notice() == QStringLiteral("This folder no longer exists.")
                                 || (pane->current_path != path(QStringLiteral("brief")) && notice().isEmpty()),
                             10000);

    FolderNotice line(pane->view_stack);
    line.show_for(path(QStringLiteral("brief")));
    QCOMPARE(line.text(), QStringLiteral("This folder no longer exists."));
    line.show_for(work);
    QVERIFY(line.isHidden());
}

VANTREL_TEST_MAIN(TestFolderNotice)
#include "tst_foldernotice.moc"
