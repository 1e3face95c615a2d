#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// Seam: the time the ping check measures and the short waits in which it keeps the windows alive.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a clock that never goes back.
    virtual qint64 tickCount() = 0;
    // Sleeps for ms milliseconds, then processes pending window messages.
    virtual void sleepAndProcessMessages(int ms) = 0;
};

class SystemClock : public Clock {
public:
    SystemClock() { m_timer.start(); }
    qint64 tickCount() override { return m_timer.elapsed(); }
    void sleepAndProcessMessages(int ms) override;

private:
    QElapsedTimer m_timer;
};
