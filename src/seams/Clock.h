#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QtGlobal>

// A timer on a clock's time, made by Clock::createTimer: single-shot or repeating, as a QTimer, and
// its timeout() comes from the event loop of the thread that made it. Started again, it counts afresh
// from then.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    void setInterval(int ms) { m_intervalMs = qMax(0, ms); }
    int interval() const { return m_intervalMs; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }

    // Starts the count of interval() milliseconds, or starts it again; start(ms) sets the interval first.
    void start() { arm(m_intervalMs, m_singleShot); }
    void start(int ms) {
        setInterval(ms);
        start();
    }
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();

protected:
    explicit ClockTimer(QObject* parent)
        : QObject(parent) {}
    virtual void arm(int ms, bool singleShot) = 0;

private:
    int m_intervalMs = 0;
    bool m_singleShot = false;
};

// Seam: the time the checks and runs measure (it may be read from any thread), the date and time that
// documents carry, and the timers of whatever runs on a schedule (the register monitor's polls, the
// version check), so that a test moves the time of all of them by hand.
class Clock {
public:
    virtual ~Clock() = default;
    // The local date and time of day.
    virtual QDateTime currentDateTime() = 0;
    // Milliseconds on a clock that never goes back.
    virtual qint64 tickCount() = 0;
    // A new timer on this clock, stopped, owned by parent as any child object is.
    virtual ClockTimer* createTimer(QObject* parent) = 0;
};

class SystemClock : public Clock {
public:
    SystemClock() { m_timer.start(); }
    QDateTime currentDateTime() override { return QDateTime::currentDateTime(); }
    qint64 tickCount() override { return m_timer.elapsed(); }
    // A QTimer's, to the millisecond: a coarse one may come 5 % late every time, and a schedule built
    // on it falls behind.
    ClockTimer* createTimer(QObject* parent) override;

private:
    QElapsedTimer m_timer;
};
