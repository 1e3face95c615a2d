#include "seams/Clock.h"

#include <QTimer>

namespace {

class SystemClockTimer : public ClockTimer {
public:
    explicit SystemClockTimer(QObject* parent)
        : ClockTimer(parent) {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
    }

    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

protected:
    void arm(int ms, bool singleShot) override {
        m_timer.setSingleShot(singleShot);
        m_timer.start(ms);
    }

private:
    QTimer m_timer;
};

} // namespace

ClockTimer* SystemClock::createTimer(QObject* parent) {
    return new SystemClockTimer(parent);
}
