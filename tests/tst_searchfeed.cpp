// The search feed: a walk's matches reach the results however the walk is
// paced, the feed asking the worker to tell of the next match whenever it
// finds none waiting.
#include "fs/entryinfo.h"
#include "pane/searchfeed.h"
#include "pane/searchresultsmodel.h"
#include "pane/searchworker.h"
#include "support/fixturefiles.h"
#include "support/testenvironment.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>

namespace {

// A walk that reports its paths in bursts and pauses before each burst, as a
// walk does in large folders without matches or on a slow disk; optionally once
// more after the last match, before it ends.
class PacedWorker : public SearchWorker
{
public:
    PacedWorker(const QStringList &paths, int burst, int pause_ms, bool pause_at_end)
        : SearchWorker(QString(), QString())
        , paths(paths)
        , burst(burst)
        , pause_ms(pause_ms)
        , pause_at_end(pause_at_end)
    {
    }

protected:
    FsResult walk() override
    {
        for (qsizetype i = 0; i < paths.size() && running(); ++i) {
            if (i % burst == 0)
                QThread::msleep(ulong(pause_ms));
            match_found(paths.at(i), read_entry_info(paths.at(i)));
        }
        if (pause_at_end)
            QThread::msleep(ulong(pause_ms));
        return FsResult();
    }

private:
    const QStringList paths;
    const int burst;
    const int pause_ms;
    const bool pause_at_end;
};

} // namespace

class TestSearchFeed : public QObject
{
    Q_OBJECT

private slots:
    void every_match_of_a_pausing_walk_is_shown_data();
    void every_match_of_a_pausing_walk_is_shown();
};

void TestSearchFeed::every_match_of_a_pausing_walk_is_shown_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<int>("burst");
    QTest::addColumn<int>("pause_ms");
    QTest::addColumn<bool>("pause_at_end");
    // Pauses well past the feed's 10 ms between takes: the walk has gone quiet
    // by the time the feed looks again.
    QTest::newRow("a pause before every match") << 6 << 1 << 50 << false;
    QTest::newRow("bursts between pauses") << 90 << 30 << 50 << false;
    QTest::newRow("a pause after the last match") << 4 << 1 << 50 << true;
    QTest::newRow("no pauses") << 300 << 300 << 0 << false;
}

void TestSearchFeed::every_match_of_a_pausing_walk_is_shown()
{
    QFETCH(int, matches);
    QFETCH(int, burst);
    QFETCH(int, pause_ms);
    QFETCH(bool, pause_at_end);

    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("feed"));
    QStringList paths;
    for (int i = 0; i < matches; ++i) {
        paths.append(work + QStringLiteral("/hit_%1").arg(i, 3, 10, QLatin1Char('0')));
        QVERIFY(make_file(paths.constLast(), i));
    }

    QFileSystemModel files;
    SearchResultsModel results(&files);
    SearchFeed feed(&results);
    PacedWorker worker(paths, burst, pause_ms, pause_at_end);
    QSignalSpy all_shown(&feed, &SearchFeed::all_shown);
    feed.follow(&worker);
    worker.start();

    QTRY_VERIFY2_WITH_TIMEOUT(all_shown.count() == 1,
                              qPrintable(QStringLiteral("%1 of %2 rows shown, all_shown sent %3 times")
                                             .arg(results.rowCount())
                                             .arg(matches)
                                             .arg(all_shown.count())),
                              10000);
    QVERIFY(worker.isFinished());
    QVERIFY(feed.is_done());
    QStringList shown;
    for (int row = 0; row < results.rowCount(); ++row)
        shown.append(results.data(results.index(row, 0), Qt::UserRole).toString());
    QCOMPARE(shown, paths);
    // Sent once per worker.
    QTest::qWait(2 * pause_ms);
    QCOMPARE(all_shown.count(), 1);
}

VANTREL_TEST_MAIN(TestSearchFeed)
#include "tst_searchfeed.moc"
