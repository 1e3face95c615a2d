#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QtGlobal>

// Seam: the time the checks and runs measure, and the date and time that documents carry. Its time may
// be read from any thread.
class Clock {
public:
    virtual ~Clock() = default;
    // The local date and time of day.
    virtual QDateTime currentDateTime() = 0;
    // Milliseconds on a clock that never goes back.
    virtual qint64 tickCount() = 0;
};

class SystemClock : public Clock {
public:
    SystemClock() { m_timer.start(); }
    QDateTime currentDateTime() override { return QDateTime::currentDateTime(); }
    qint64 tickCount() override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};
