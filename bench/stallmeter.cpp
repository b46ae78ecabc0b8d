#include "stallmeter.h"

#include <QTimer>

#include <algorithm>

StallMeter::StallMeter(QObject *parent)
    : QObject(parent), timer(new QTimer(this))
{
    // A tick every millisecond rather than at every turn of the loop: a loop that
    // only spins would take a core's share from the threads the window waits for.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(1);
    connect(timer, &QTimer::timeout, this, &StallMeter::tick);
}

void StallMeter::start()
{
    longest_ns = 0;
    clock.start();
    last_ns = 0;
    timer->start();
}

void StallMeter::stop()
{
    if (!timer->isActive())
        return;
    tick();
    timer->stop();
}

double StallMeter::longest_ms() const
{
    return longest_ns / 1e6;
}

void StallMeter::tick()
{
    const qint64 now = clock.nsecsElapsed();
    longest_ns = std::max(longest_ns, now - last_ns);
    last_ns = now;
}
