/*
 * Repeats one read with a single-shot timer and keeps its values, changes and counts. start()
 * clears the old state and calls poll(); the outcome reaches pollEnded(), which records it and
 * sets the timer for the next poll, so two polls never overlap. Polls and the requests of send()
 * share one session object as their receiver.
 */
#include "modbus/RegisterMonitor.h"

#include "seams/Clock.h"

#include <QPointer>

RegisterMonitor::RegisterMonitor(ModbusClient& client, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock)
    , m_next(clock.createTimer(this)) {
    m_next->setSingleShot(true);
    connect(m_next, &ClockTimer::timeout, this, [this] { poll(); });
}

void RegisterMonitor::setTarget(const ModbusTarget& target) {
    m_target = target;
}

// Made on first use, so send() works without polling, and the first request after stop() gets a
// fresh receiver.
QObject* RegisterMonitor::session() {
    if (!m_session)
        m_session = std::make_unique<QObject>();
    return m_session.get();
}

void RegisterMonitor::start(const Block& block, int intervalMs) {
    forget();
    m_block = block;
    m_intervalMs = intervalMs;
    m_running = true;
    m_due = m_clock.tickCount();
    poll();
}

void RegisterMonitor::stop() {
    m_running = false;
    m_next->stop();
    // Abandons what is under way, the writes too, and closes the connection.
    m_session.reset();
    m_pollSession = nullptr;
}

void RegisterMonitor::forget() {
    stop();
    m_values.clear();
    m_changed.clear();
    m_counts = Counts();
    m_lastOutcome = ModbusOutcome();
}

void RegisterMonitor::poll() {
    if (!m_running)
        return;
    ++m_counts.requests;
    m_pollSession = session();
    // The bare address is not enough to recognise the session, since a later one may be created at
    // the same address; the QPointer turns null when its object is destroyed.
    const QPointer<QObject> pollSession(m_pollSession);
    m_client.send(m_target, ModbusRequest::read(m_block.table, m_block.start, m_block.count), m_pollSession,
                  [this, pollSession](const ModbusOutcome& outcome) {
                      if (pollSession && pollSession == m_pollSession)
                          pollEnded(outcome);
                  });
}

void RegisterMonitor::pollEnded(const ModbusOutcome& outcome) {
    m_lastOutcome = outcome;
    switch (outcome.kind) {
    case ModbusOutcome::Kind::Answered: {
        ++m_counts.answers;
        QList<bool> changed(outcome.values.size(), false);
        // After start() there are no old values, so the first answer marks nothing as changed. A
        // failed poll leaves m_values alone, and the next answer is compared with the last one
        // that succeeded.
        if (m_values.size() == outcome.values.size()) {
            for (qsizetype i = 0; i < outcome.values.size(); ++i)
                changed[i] = outcome.values.at(i) != m_values.at(i);
        }
        m_values = outcome.values;
        m_changed = changed;
        break;
    }
    case ModbusOutcome::Kind::Exception:
        ++m_counts.exceptions;
        break;
    case ModbusOutcome::Kind::NoConnection:
    case ModbusOutcome::Kind::NoAnswer:
        ++m_counts.timeouts;
        break;
    // These kinds have no count of their own, so the other counts need not add up to requests.
    case ModbusOutcome::Kind::Refused:
    case ModbusOutcome::Kind::NotModbus:
    case ModbusOutcome::Kind::Unreachable:
    case ModbusOutcome::Kind::Closed:
        break;
    }
    if (outcome.serviceAnswered())
        m_counts.lastRoundTripMs = outcome.roundTripMs;
    // The next poll's turn; one that has come already starts from the event loop, so that the window
    // keeps turning.
    const qint64 now = m_clock.tickCount();
    m_due += m_intervalMs;
    // With an interval of 1000, a poll due at 0 that ends at 1400 makes m_due 1000, and the next
    // starts at once. If it ends at 2500, 1000 lies before 1500, so m_due becomes 2500 and the
    // missed turns are dropped.
    if (m_due < now - m_intervalMs)
        m_due = now;
    m_next->start(int(qMax<qint64>(0, m_due - now)));
    // Emitted last, with the timer already set, so that a slot calling stop() or start() has the
    // final word.
    emit polled();
}

void RegisterMonitor::send(const ModbusRequest& request, ModbusClient::Done done) {
    m_client.send(m_target, request, session(), std::move(done));
}
