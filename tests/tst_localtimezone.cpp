/*
 * Puts the TZ variable into a known state, calls pin_local_time_zone() and compares the variable
 * and some converted times with what they were before. TZ belongs to the whole process, so each
 * test sets or removes it first.
 */
#include "app/localtimezone.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <cstdlib>
#include <unistd.h>

// The time zone named once at start-up is the zone the program used before.
class TestLocalTimeZone : public QObject
{
    Q_OBJECT

private slots:
    void unset_zone_is_pinned_to_the_system_file();
    void zone_set_by_the_user_stays();
};

void TestLocalTimeZone::unset_zone_is_pinned_to_the_system_file()
{
#ifndef __linux__
    QSKIP("only glibc checks the zone file at every conversion");
#endif
    if (access("/etc/localtime", R_OK) != 0)
        QSKIP("this system has no /etc/localtime");
    qunsetenv("TZ");
    const QByteArray zone_before = QTimeZone::systemTimeZoneId();
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(1700000000);
    const QString local_before = moment.toLocalTime().toString(Qt::ISODate);
    // A June moment next to the November one above: where daylight saving applies their offsets
    // differ, so a zone pinned to one fixed offset would fail here.
    const QDateTime summer = QDateTime::fromSecsSinceEpoch(1688000000);
    const int summer_offset_before = summer.toLocalTime().offsetFromUtc();

    pin_local_time_zone();

    QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    QCOMPARE(QTimeZone::systemTimeZoneId(), zone_before);
    QCOMPARE(moment.toLocalTime().toString(Qt::ISODate), local_before);
    QCOMPARE(summer.toLocalTime().offsetFromUtc(), summer_offset_before);
}

void TestLocalTimeZone::zone_set_by_the_user_stays()
{
    qputenv("TZ", "Asia/Kolkata");
    pin_local_time_zone();
    QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Kolkata"));
    // 19800 s is 5 h 30 min, so the conversion itself uses the user's zone.
    QCOMPARE(QDateTime::fromSecsSinceEpoch(0).toLocalTime().offsetFromUtc(), 19800);
    // An empty TZ still counts as set and must not be replaced by the system file.
    qputenv("TZ", "");
    pin_local_time_zone();
    QCOMPARE(qgetenv("TZ"), QByteArray(""));
}

VANTREL_TEST_GUILESS_MAIN(TestLocalTimeZone)
#include "tst_localtimezone.moc"
