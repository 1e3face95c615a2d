#pragma once

#include "seams/EchoClient.h"
#include "seams/ModbusClient.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class Clock;
class EchoOnThread;
struct Workspace;

// Whether the gateway answers at its address after an update, while it restarts: first a ping, tried
// until one is answered, then the gateway test's request (one holding register at 0; an exception
// answer proves the Modbus service too), tried until the service answers; all within a time limit.
// One line says what answered and how fast, or which stage did not. It runs on the event loop and never
// holds it up: each ping, which waits for its reply for at most the echo client's time-out, is sent from
// a thread of its own, and the Modbus requests return at once. The window runs it beside the update's
// result, and the command line waits for it.
class GatewayCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultLimitMs = 30000;
    static constexpr int ProgressIntervalMs = 250;
    // Between two requests that found no Modbus service yet.
    static constexpr int RetryPauseMs = 500;

    enum class Outcome {
        Answered,    // the ping and the Modbus service answered (with data or an exception)
        NotAnswered, // a stage found no answer within the limit, or no ping could be sent
        Stopped,     // stop() ended it first
    };

    GatewayCheck(const Workspace& ws, EchoClient& echo, ModbusClient& modbus, Clock& clock, QObject* parent = nullptr);
    // Waits for a ping under way.
    ~GatewayCheck() override;
    GatewayCheck(const GatewayCheck&) = delete;
    GatewayCheck& operator=(const GatewayCheck&) = delete;

    // The limit is a test seam; after an update the gateway is given 30 s.
    void setLimitMs(int limitMs) { m_limitMs = limitMs; }
    int limitMs() const { return m_limitMs; }

    // Starts the check of the gateway at target (its address and Modbus TCP port) and returns at once.
    void start(const ModbusTarget& target);
    // Ends a check under way with the line that says it was stopped. A ping under way is waited for
    // (at most the echo client's time-out), so that the echo client is free again when stop returns.
    void stop();
    bool isRunning() const { return m_running; }
    // The gateway of the latest start.
    const ModbusTarget& target() const { return m_target; }

    // Starts the check and waits for its end in an event loop that the calling thread runs meanwhile.
    QString runAndWait(const ModbusTarget& target);

signals:
    // The seconds waited so far and the limit, in whole seconds.
    void progress(int seconds, int limitSeconds);
    void ended(GatewayCheck::Outcome outcome, const QString& line);

private:
    qint64 elapsedMs() const;
    void tell();
    void pingOnce();
    void pingEnded(const std::optional<EchoReplyStatus>& status, qint64 roundTripMs);
    void requestOnce();
    void end(Outcome outcome, const QString& line);

    const Workspace& m_ws;
    // Each ping is sent from a thread of its own.
    EchoOnThread* m_echo;
    ModbusClient& m_modbus;
    Clock& m_clock;
    int m_limitMs = DefaultLimitMs;
    ModbusTarget m_target;
    qint64 m_startTick = 0;
    qint64 m_pingMs = 0;
    bool m_running = false;
    QTimer m_progress;
    QTimer m_next; // the next attempt, from the event loop
    // The requests of one check belong to it; a new check drops what an earlier one still waits for.
    QObject* m_requests = nullptr;
};
