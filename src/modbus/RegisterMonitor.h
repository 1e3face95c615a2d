#pragma once

#include "seams/ModbusClient.h"

#include <QList>
#include <QObject>

#include <memory>

class Clock;
class ClockTimer;

// Polls one block of one table of the gateway on the event loop, one request at a time, on a
// schedule of one poll per interval from the start: a poll whose turn has come while the one before
// waited for its outcome starts at once after it, so that a late answer does not thin out the polls;
// after an outcome later than a whole interval (a time-out) the schedule starts afresh, with no burst.
// The schedule keeps the time of the clock it is given.
// Other requests (a read before a write, the write) go between polls, on the same connection. The
// monitor's requests belong to it: stopped or destroyed, it abandons the request under way and
// closes its connection.
class RegisterMonitor : public QObject {
    Q_OBJECT
public:
    struct Block {
        ModbusTable table = ModbusTable::HoldingRegisters;
        quint16 start = 0;
        quint16 count = 1;
    };

    // What the polls since the start ended with.
    struct Counts {
        int requests = 0;
        int answers = 0;
        int timeouts = 0; // no connection or no answer within the time-out
        int exceptions = 0;
        double lastRoundTripMs = -1; // of the last answer or exception; -1 before any
    };

    RegisterMonitor(ModbusClient& client, Clock& clock, QObject* parent = nullptr);

    // Where the requests that follow go. Another address or port makes a new connection.
    void setTarget(const ModbusTarget& target);
    const ModbusTarget& target() const { return m_target; }

    // Starts polling the block (checked with ModbusRanges before) every intervalMs; the first poll
    // starts at once. The values and counts start afresh.
    void start(const Block& block, int intervalMs);
    void stop();
    bool isRunning() const { return m_running; }
    // Stops, and forgets the values, counts and outcome of the polls so far: they were of another gateway.
    void forget();

    const Block& block() const { return m_block; }
    // The values of the last answered poll, one per item of the block; empty before the first.
    const QList<quint16>& values() const { return m_values; }
    // For each value, whether it differs from the answered poll before.
    const QList<bool>& changed() const { return m_changed; }
    const Counts& counts() const { return m_counts; }
    // What the last poll ended with.
    const ModbusOutcome& lastOutcome() const { return m_lastOutcome; }

    // One request between polls (after the one under way), to the target; done gets its outcome.
    void send(const ModbusRequest& request, ModbusClient::Done done);

signals:
    // A poll has ended; values, changed, counts and lastOutcome tell how.
    void polled();

private:
    void poll();
    void pollEnded(const ModbusOutcome& outcome);
    QObject* session();

    ModbusClient& m_client;
    Clock& m_clock;
    ModbusTarget m_target;
    Block m_block;
    int m_intervalMs = 1000;
    bool m_running = false;
    ClockTimer* m_next;
    qint64 m_due = 0; // when the poll under way was due, on m_clock
    // The receiver of the requests: its connection goes with it.
    std::unique_ptr<QObject> m_session;
    // The poll under way belongs to this session; an outcome of an earlier one is passed over.
    QObject* m_pollSession = nullptr;

    QList<quint16> m_values;
    QList<bool> m_changed;
    Counts m_counts;
    ModbusOutcome m_lastOutcome;
};
