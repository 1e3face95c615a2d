#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

// Watches the event loop of the calling thread with a timer of a short interval and keeps the longest
// time between two of its turns: what a user would see as a window that does not repaint. The time the
// thread spent runnable but waiting for a processor of a busy machine is left out (the system counts it
// in /proc/thread-self/schedstat), so that the measure is the code's and not the machine's load; where
// the system does not count it, the whole time counts.
class EventLoopGaps : public QObject {
public:
    explicit EventLoopGaps(int intervalMs = 20) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 waited = waitedForProcessorMs();
            const qint64 gap = m_sinceTurn.restart() - (waited - m_waitedBefore);
            m_waitedBefore = waited;
            m_longest = qMax(m_longest, gap);
        });
    }

    void start() {
        m_longest = 0;
        m_waitedBefore = waitedForProcessorMs();
        m_sinceTurn.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    // The longest time between two turns since start, in milliseconds.
    qint64 longestMs() const { return m_longest; }

private:
    // The time this thread has waited on a run queue, in milliseconds; 0 where it is not known.
    static qint64 waitedForProcessorMs() {
        QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!schedstat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = schedstat.readAll().simplified().split(' ');
        return fields.size() >= 2 ? fields.at(1).toLongLong() / 1000000 : 0;
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTurn;
    qint64 m_waitedBefore = 0;
    qint64 m_longest = 0;
};
