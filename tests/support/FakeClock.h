#pragma once

#include "seams/Clock.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <atomic>
#include <utility>

class FakeClockTimer;

// A clock that moves only when the test moves it (advance) or when a fake device answers; its date and
// time of day stand still.
// Its timers fire when the clock reaches their time: advance() fires each that falls due on the way,
// in turn, at its own moment, and lets the event loop deliver what it started before the clock moves
// on. A timer started with 0 ms fires from the event loop, as a real one does; one due later fires
// only when advance() moves the clock to it (not when a fake device moves it). The time may
// be read and moved from a thread that sends a ping; the timers belong to the test's thread.
class FakeClock : public Clock {
public:
    FakeClock() = default;
    FakeClock(const FakeClock&) = delete;
    ~FakeClock() override;
    // A fixture puts a fresh clock in place of the one a test moved; the timers stay with this one.
    FakeClock& operator=(const FakeClock& other) {
        if (this != &other) {
            now = other.now.load();
            dateTime = other.dateTime;
        }
        return *this;
    }
    QDateTime currentDateTime() override { return dateTime; }
    qint64 tickCount() override { return now; }
    ClockTimer* createTimer(QObject* parent) override;

    // Moves the clock on by ms, firing the timers that fall due.
    inline void advance(qint64 ms);
    // How many timers run.
    inline int activeTimers() const;

    std::atomic<qint64> now{1000000};
    QDateTime dateTime{QDate(2026, 3, 14), QTime(9, 26, 53)};

private:
    friend class FakeClockTimer;
    // The running timer that is due first, among those due by until; ties in the order they were started.
    inline FakeClockTimer* firstDue(qint64 until) const;

    QList<FakeClockTimer*> m_timers;
    quint64 m_starts = 0;
};

class FakeClockTimer : public ClockTimer {
public:
    FakeClockTimer(FakeClock& clock, QObject* parent)
        : ClockTimer(parent)
        , m_clock(&clock) {
        clock.m_timers.append(this);
    }
    ~FakeClockTimer() override {
        if (m_clock)
            m_clock->m_timers.removeOne(this);
    }

    void stop() override {
        m_active = false;
        ++m_start;
    }
    bool isActive() const override { return m_active; }

protected:
    void arm(int ms, bool singleShot) override {
        if (!m_clock)
            return;
        m_active = true;
        m_repeats = !singleShot;
        m_due = m_clock->now + ms;
        m_start = ++m_clock->m_starts;
        if (ms == 0) {
            const quint64 start = m_start;
            QMetaObject::invokeMethod(
                this,
                [this, start] {
                    if (m_active && m_start == start)
                        fire();
                },
                Qt::QueuedConnection);
        }
    }

private:
    friend class FakeClock;

    void fire() {
        if (m_repeats) {
            // Every interval from the moment it was due, as a real timer keeps to its rhythm.
            m_due += qMax(1, interval());
            m_start = ++m_clock->m_starts;
        } else {
            m_active = false;
        }
        emit timeout();
    }

    FakeClock* m_clock;
    bool m_active = false;
    bool m_repeats = false;
    qint64 m_due = 0;
    quint64 m_start = 0; // the order of the starts; a start again makes a fire on its way void
};

inline FakeClock::~FakeClock() {
    for (FakeClockTimer* timer : std::as_const(m_timers))
        timer->m_clock = nullptr;
}

inline ClockTimer* FakeClock::createTimer(QObject* parent) {
    return new FakeClockTimer(*this, parent);
}

inline FakeClockTimer* FakeClock::firstDue(qint64 until) const {
    FakeClockTimer* first = nullptr;
    for (FakeClockTimer* timer : m_timers) {
        if (!timer->m_active || timer->m_due > until)
            continue;
        if (!first || timer->m_due < first->m_due || (timer->m_due == first->m_due && timer->m_start < first->m_start))
            first = timer;
    }
    return first;
}

inline void FakeClock::advance(qint64 ms) {
    const qint64 until = now + ms;
    // A timer that starts itself again at the same moment, time after time, would hold the clock.
    for (int fired = 0; FakeClockTimer* timer = firstDue(until); ++fired) {
        if (fired == 100000)
            qFatal("FakeClock: timers fire again and again at %lld ms", qint64(now));
        now = std::max(now.load(), timer->m_due);
        timer->fire();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    now = std::max(now.load(), until);
}

inline int FakeClock::activeTimers() const {
    return int(std::count_if(m_timers.cbegin(), m_timers.cend(), [](const FakeClockTimer* t) { return t->m_active; }));
}
