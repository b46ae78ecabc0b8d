// The search's worker: when it tells the window that matches wait.
#include "pane/searchworker.h"
#include "support/fixturefiles.h"
#include "support/testenvironment.h"

#include <QApplication>
#include <QTest>

#include <atomic>

namespace {

constexpr int folder_count = 20;
constexpr int hits_per_folder = 10;

} // namespace

class TestSearchWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tells_of_matches_only_when_asked_data();
    void tells_of_matches_only_when_asked();

private:
    QString tree;
};

void TestSearchWorker::initTestCase()
{
    tree = TestEnvironment::instance().make_work_dir(QStringLiteral("tree"));
    for (int folder = 0; folder < folder_count; ++folder) {
        const QString dir = tree + QStringLiteral("/d%1").arg(folder);
        QVERIFY(make_dir(dir));
        for (int file = 0; file < hits_per_folder; ++file) {
            QVERIFY(make_file(dir + QStringLiteral("/hit_%1").arg(file)));
            QVERIFY(make_file(dir + QStringLiteral("/miss_%1").arg(file)));
        }
    }
}

void TestSearchWorker::tells_of_matches_only_when_asked_data()
{
    QTest::addColumn<bool>("asks_again");
    QTest::addColumn<int>("notices");
    // A window that keeps up takes every match as it comes; told of each, it would
    // be woken once per match.
    QTest::newRow("taker that never asks again") << false << 1;
    QTest::newRow("taker that asks after each take") << true << folder_count * hits_per_folder;
}

void TestSearchWorker::tells_of_matches_only_when_asked()
{
    QFETCH(bool, asks_again);
    QFETCH(int, notices);
    SearchWorker worker(tree, QStringLiteral("hit"));
    std::atomic<int> told{0};
    std::atomic<int> taken{0};
    // Taken in the worker's thread the moment it tells, so that no match waits.
    connect(
        &worker, &SearchWorker::matches_ready, &worker,
        [&] {
            ++told;
            taken += int(worker.take_matches().size());
            if (asks_again)
                worker.want_notice();
        },
        Qt::DirectConnection);
    worker.start();
    QVERIFY(worker.wait(10000));
    taken += int(worker.take_matches().size());
    QCOMPARE(taken.load(), folder_count * hits_per_folder);
    QCOMPARE(told.load(), notices);
}

VANTREL_TEST_MAIN(TestSearchWorker)
#include "tst_searchworker.moc"
