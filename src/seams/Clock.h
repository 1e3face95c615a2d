#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QtGlobal>

// Seam: the time the ping check measures, the short waits in which it keeps the windows alive, and
// the date and time that documents carry.
class Clock {
public:
    virtual ~Clock() = default;
    // The local date and time of day.
    virtual QDateTime currentDateTime() = 0;
    // Milliseconds on a clock that never goes back.
    virtual qint64 tickCount() = 0;
    // Sleeps for ms milliseconds, then processes pending window messages.
    virtual void sleepAndProcessMessages(int ms) = 0;
};

class SystemClock : public Clock {
public:
    SystemClock() { m_timer.start(); }
    QDateTime currentDateTime() override { return QDateTime::currentDateTime(); }
    qint64 tickCount() override { return m_timer.elapsed(); }
    void sleepAndProcessMessages(int ms) override;

private:
    QElapsedTimer m_timer;
};
