/*
 * Checks the three decisions behind a drop of files: which URLs count as local sources, which
 * folder receives them, and whether they lie there already. Each decision is a plain function fed
 * from a table, so no window or real drag is needed. initTestCase makes one small tree of folders,
 * a file and links that the destination and nothing_to_do rows look up on disk. The tests only
 * read it, so it is built once and shared.
 */
#include "support/fixturefiles.h"
#include "support/testenvironment.h"
#include "views/dropdecision.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

class TestDropDecision : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sources_data();
    void sources();
    void destination_data();
    void destination();
    void nothing_to_do_data();
    void nothing_to_do();

private:
    QString base;
};

void TestDropDecision::initTestCase()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("decision"));
    QVERIFY(make_dir(base + QStringLiteral("/shown/folder")));
    QVERIFY(make_dir(base + QStringLiteral("/home")));
    QVERIFY(make_file(base + QStringLiteral("/shown/file.txt")));
    // QFile::link takes the target first and the new link's path second.
    QVERIFY(QFile::link(base + QStringLiteral("/shown/folder"), base + QStringLiteral("/shown/link")));
    // The target is not created anywhere in this test, so the link stays dangling.
    QVERIFY(QFile::link(base + QStringLiteral("/missing"), base + QStringLiteral("/shown/dangling")));
}

void TestDropDecision::sources_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QStringList>("sources");

    // The order of the drop is kept: /b/2.txt stays ahead of /a/1.txt.
    QTest::newRow("local files in order")
        << QList<QUrl>{QUrl::fromLocalFile("/b/2.txt"), QUrl::fromLocalFile("/a/1.txt")}
        << QStringList{"/b/2.txt", "/a/1.txt"};
    // The doubled slash, the single dot, the step into c and back out, and the slash at the end
    // all disappear.
    QTest::newRow("paths cleaned") << QList<QUrl>{QUrl(QStringLiteral("file:///a//b/./c/../d/"))}
                                   << QStringList{"/a/b/d"};
    QTest::newRow("web links left out")
        << QList<QUrl>{QUrl(QStringLiteral("https://example.org/x")), QUrl::fromLocalFile("/a/1.txt")}
        << QStringList{"/a/1.txt"};
    QTest::newRow("only web links") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/x"))} << QStringList{};
    // A host that names this machine is still a local file, not a folder named after it.
    QTest::newRow("localhost") << QList<QUrl>{QUrl(QStringLiteral("file://localhost/a/1.txt")),
                                              QUrl(QStringLiteral("file://LocalHost/a/b/"))}
                               << QStringList{"/a/1.txt", "/a/b"};
    QTest::newRow("loopback address") << QList<QUrl>{QUrl(QStringLiteral("file://127.0.0.1/a/1.txt"))}
                                      << QStringList{"/a/1.txt"};
    // The buffer is zeroed and gethostname is told one byte less than its size, so the name ends
    // in a null byte even if it was cut short.
    char own[256] = {};
    QVERIFY(gethostname(own, sizeof own - 1) == 0 && own[0]);
    // The name is put in capitals because host names match without regard to case.
    QTest::newRow("this machine's name")
        << QList<QUrl>{QUrl(QStringLiteral("file://%1/a/1.txt").arg(QString::fromLocal8Bit(own).toUpper()))}
        << QStringList{"/a/1.txt"};
    // Dropping the host and keeping the path would point at an unrelated /a/1.txt on this machine,
    // so the URL is left out altogether.
    QTest::newRow("another machine") << QList<QUrl>{QUrl(QStringLiteral("file://fileserver.example.org/a/1.txt"))}
                                     << QStringList{};
    // %20 and %23 are decoded, and the decoded # stays part of the name instead of starting a URL
    // fragment.
    QTest::newRow("escaped characters") << QList<QUrl>{QUrl(QStringLiteral("file://localhost/a/with%20space%23.txt"))}
                                        << QStringList{"/a/with space#.txt"};
}

void TestDropDecision::sources()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QStringList, sources);

    QCOMPARE(drop_sources(urls), sources);
}

// Paths are relative to base, and an empty one stands for nothing hovered or no folder shown. A
// folder under the pointer comes first, then the shown folder, then home, and one that does not
// exist is passed over.
void TestDropDecision::destination_data()
{
    QTest::addColumn<QString>("hovered");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("destination");

    QTest::newRow("onto a folder") << "shown/folder" << "shown" << "shown/folder";
    // The link counts as a folder but is not resolved: the destination keeps the link's own path.
    QTest::newRow("onto a link to a folder") << "shown/link" << "shown" << "shown/link";
    QTest::newRow("onto a file") << "shown/file.txt" << "shown" << "shown";
    QTest::newRow("onto a dangling link") << "shown/dangling" << "shown" << "shown";
    QTest::newRow("onto empty space") << QString() << "shown" << "shown";
    QTest::newRow("no folder shown") << QString() << QString() << "home";
    QTest::newRow("shown folder gone") << "gone/file" << "gone" << "home";
    QTest::newRow("unclean folder") << "shown//folder/./" << "shown" << "shown/folder";
}

void TestDropDecision::destination()
{
    QFETCH(QString, hovered);
    QFETCH(QString, shown);
    QFETCH(QString, destination);

    // An empty path has to stay empty; with base put in front it would name the existing base
    // folder and hide the cases with nothing hovered.
    const auto full = [this](const QString &relative) {
        return relative.isEmpty() ? QString() : base + QLatin1Char('/') + relative;
    };
    // Home is passed with a slash at the end and expected without one, so the fallback is cleaned
    // like the other results.
    QCOMPARE(drop_destination(full(hovered), full(shown), full(QStringLiteral("home")) + QLatin1Char('/')),
             full(destination));
}

void TestDropDecision::nothing_to_do_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("nothing_to_do");

    QTest::newRow("all here") << QStringList{"/a/b/1.txt", "/a/b/sub"} << "/a/b" << true;
    // A single source from elsewhere is enough to make the drop worthwhile.
    QTest::newRow("some here") << QStringList{"/a/b/1.txt", "/a/c/2.txt"} << "/a/b" << false;
    QTest::newRow("none here") << QStringList{"/a/c/2.txt"} << "/a/b" << false;
    // What counts is the folder directly holding the source: here that is /a/b, not /a/b/sub.
    QTest::newRow("onto a sub-folder") << QStringList{"/a/b/1.txt"} << "/a/b/sub" << false;
    // The folder /a/b lies in /a, so it does not lie in itself.
    QTest::newRow("onto itself") << QStringList{"/a/b"} << "/a/b" << false;
    QTest::newRow("under the root") << QStringList{"/etc", "/tmp"} << "/" << true;
    // /a/bc starts with the text /a/b but is another folder, so comparing plain prefixes would
    // give the wrong answer.
    QTest::newRow("a name that only begins alike") << QStringList{"/a/bc/1.txt"} << "/a/b" << false;
    // The same folder on disk, reached through a link: shown/link leads to shown/folder.
    const QString shown = base + QStringLiteral("/shown");
    // 1.txt does not exist in the tree, so the answer has to come from resolving its folder and
    // the destination, not the file itself.
    QTest::newRow("into the folder through a link") << QStringList{shown + "/folder/1.txt"} << shown + "/link" << true;
    QTest::newRow("from the link into the folder") << QStringList{shown + "/link/1.txt", shown + "/folder/2.txt"}
                                                   << shown + "/folder" << true;
    // The file lies in shown, beside the link, while the link leads to shown/folder.
    QTest::newRow("a link beside the folder") << QStringList{shown + "/file.txt"} << shown + "/link" << false;
    // A dangling link resolves to no folder, and that must not be taken for a match.
    QTest::newRow("a dangling link") << QStringList{shown + "/folder/1.txt"} << shown + "/dangling" << false;
}

void TestDropDecision::nothing_to_do()
{
    QFETCH(QStringList, sources);
    QFETCH(QString, destination);
    QFETCH(bool, nothing_to_do);

    QCOMPARE(all_lie_in(sources, destination), nothing_to_do);
}

VANTREL_TEST_GUILESS_MAIN(TestDropDecision)
#include "tst_dropdecision.moc"
