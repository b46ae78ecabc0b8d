// Kind texts come from a file's extension alone, once per extension, and never
// from its content.
#include "support/fixturefiles.h"
#include "support/testenvironment.h"
#include "views/fileiconprovider.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTest>

// Checks the provider in three ways: pairs of names against each other, single names against the
// MIME database, and real entries on disk. Only the last needs files, as kind_for_name() works
// from a bare name.
class TestFileIconProvider : public QObject
{
    Q_OBJECT

private slots:
    void same_kind_data();
    void same_kind();
    void kind_is_the_extensions_type_data();
    void kind_is_the_extensions_type();
    void content_is_never_read();
};

void TestFileIconProvider::same_kind_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    QTest::newRow("one extension, two names") << "notes.txt" << "CMakeLists.txt" << true;
    // A lookup by the last part alone would find "gz" for both names and give them one text.
    QTest::newRow("double extension apart from its last part") << "a.tar.gz" << "b.gz" << false;
    QTest::newRow("double extension twice") << "a.tar.gz" << "backup.tar.gz" << true;
    QTest::newRow("case of the extension counts") << "x.C" << "x.c" << false;
    // Neither name has an extension, so a cache that filed both under an empty one would give the
    // second name the first one's text.
    QTest::newRow("names without a dot are their own") << "Makefile" << "Readme" << false;
}

void TestFileIconProvider::same_kind()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);

    FileIconProvider icons;
    // Asked twice each, so that a cached answer is compared too.
    for (int round = 0; round < 2; ++round)
        QCOMPARE(icons.kind_for_name(first) == icons.kind_for_name(second), same);
}

void TestFileIconProvider::kind_is_the_extensions_type_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");

    QTest::newRow("text") << "notes.txt" << "text/plain";
    QTest::newRow("compressed tar") << "a.tar.gz" << "application/x-compressed-tar";
    QTest::newRow("C++ source by capital C") << "x.C" << "text/x-c++src";
    QTest::newRow("makefile by name") << "Makefile" << "text/x-makefile";
    QTest::newRow("unknown extension") << "file00001.dat" << "application/octet-stream";
    QTest::newRow("no extension") << "notes" << "application/octet-stream";
}

void TestFileIconProvider::kind_is_the_extensions_type()
{
    QFETCH(QString, name);
    QFETCH(QString, type);

    // The expected text is read from the MIME database at run time, because type comments are
    // translated and differ between systems. The validity check makes an unknown type fail here
    // instead of comparing against an empty text.
    const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
    QVERIFY(mime.isValid());
    const QString expected = mime.comment().isEmpty() ? mime.name() : mime.comment();
    FileIconProvider icons;
    QCOMPARE(icons.kind_for_name(name), expected);
    QCOMPARE(icons.kind_for_name(name), expected);
}

void TestFileIconProvider::content_is_never_read()
{
    // A shell script without an extension would be named by its content.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("kinds"));
    const QString script = dir + QStringLiteral("/run-me");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("#!/bin/sh\necho hello\n") > 0);
    // Closing flushes the text to disk, so a provider that did look inside would find the "#!"
    // line.
    file.close();
    const QString folder = dir + QStringLiteral("/folder.txt");
    QVERIFY(make_dir(folder));

    FileIconProvider icons;
    const QMimeType unknown = QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream"));
    // The same text as for any name without a known extension, such as "notes" above.
    QCOMPARE(icons.type(QFileInfo(script)), unknown.comment());
    // A folder is a folder whatever its name.
    QCOMPARE(icons.type(QFileInfo(folder)), QFileIconProvider().type(QFileInfo(folder)));
}

VANTREL_TEST_MAIN(TestFileIconProvider)
#include "tst_fileiconprovider.moc"
