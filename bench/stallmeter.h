#pragma once

#include <QElapsedTimer>
#include <QObject>

class QTimer;

// The longest time the event loop went without turning: the largest gap between
// ticks of a one-millisecond timer from start() to stop(), so a figure is at most
// a millisecond above the stall. Runs on the thread's event loop, so it belongs in
// the process that does the GUI work; its ticks cost that thread a little, so
// every kind compared should carry one.
class StallMeter : public QObject
{
public:
    explicit StallMeter(QObject *parent = nullptr);

    void start();
    // Counts the gap up to this moment as well.
    void stop();
    double longest_ms() const;

private:
    void tick();

    QTimer *timer;
    QElapsedTimer clock;
    qint64 last_ns = 0;
    qint64 longest_ns = 0;
};
