#pragma once

#include "seams/EchoClient.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>

class Clock;
class EchoOnThread;

// How the ping check ended, and the text of the table that says so.
enum class PingOutcome {
    Found,    // text 69, "Device Found!"
    NotFound, // text 70, "Device Not Found!"
    Error,    // text 71, "Error!!! Check the Ip Address"
};
int pingOutcomeText(PingOutcome outcome);

namespace PingCheck {
// The data every echo request carries.
inline const QByteArray EchoData = QByteArrayLiteral("abcdefghijklmnopqrstuvwa");
constexpr int AttemptWaitMs = 400;  // how long an attempt waits for its reply event
constexpr int CheckLimitMs = 10000; // no attempt starts after this
constexpr int RepliesNeeded = 2;    // replies with data that end the check early
constexpr int SleepMs = 10;         // the steps in which the check looks for a reply
// Attempts of the address check; a free address costs their time-outs, about 1.2 s.
constexpr int AddressAttempts = 3;
} // namespace PingCheck

// The value of ping_ that a reply event gives: 1 for a reply with data, 2 for one without (a time-out).
int pingValueOf(const EchoReplyStatus& status);

// The ping check of the Ethernet update dialog. Sends echo requests to host until two replies with
// data have come or 10 s have passed; each attempt's reply event is told by replied (the dialog's
// PingReply sets its ping_ from it), and the last attempt decides: the device is found when its reply
// had data. host is taken as typed; an address the client cannot use, or a request that cannot be
// sent, makes the check an error.
//
// It runs on the event loop and never holds it up: each request waits for its reply on a thread of its
// own (EchoOnThread), and the check looks for the reply in steps of 10 ms, so that the window repaints
// and takes its input meanwhile.
class DevicePing : public QObject {
    Q_OBJECT
public:
    DevicePing(EchoClient& client, Clock& clock, QObject* parent = nullptr);
    ~DevicePing() override;
    DevicePing(const DevicePing&) = delete;
    DevicePing& operator=(const DevicePing&) = delete;

    // Starts the check of host and returns at once; ended follows from the event loop.
    void start(const QString& host);
    bool isRunning() const { return m_running; }
    // Starts the check and waits for its end in an event loop that the calling thread runs meanwhile.
    PingOutcome runAndWait(const QString& host);

signals:
    // The reply event of each attempt, a time-out included.
    void replied(const EchoReplyStatus& status);
    void ended(PingOutcome outcome);

private:
    void attempt();
    void step();
    void end(PingOutcome outcome);

    Clock& m_clock;
    EchoOnThread* m_echo;
    QTimer m_step;
    qint64 m_startTick = 0;
    int m_replies = 0;
    bool m_running = false;
    // The latest attempt's answer, once it has come: whether one could be sent, and its status.
    bool m_answered = false;
    std::optional<EchoReplyStatus> m_status;
};

// The ping check, waited for: ping_ starts at 0 and each reply event goes to PingReply, which sets it
// (the dialog's field; the command line passes its own).
PingOutcome runPingCheck(const QString& host, EchoClient& client, Clock& clock, int& ping_,
                         const std::function<void(const EchoReplyStatus&)>& PingReply);

// Whether the address that a configuration gives the gateway is already taken on the network.
enum class AddressCheck {
    Free,       // no answer to any attempt
    InUse,      // something answered
    NotChecked, // the address cannot be pinged or no request could be sent
};

// Pings host until something answers or every attempt has timed out, 10 ms apart; on the event loop,
// each request waiting for its reply on a thread of its own, as the ping check does.
class AddressPing : public QObject {
    Q_OBJECT
public:
    AddressPing(EchoClient& client, Clock& clock, QObject* parent = nullptr);
    ~AddressPing() override;
    AddressPing(const AddressPing&) = delete;
    AddressPing& operator=(const AddressPing&) = delete;

    // Starts the check of host and returns at once; ended follows from the event loop.
    void start(const QString& host);
    bool isRunning() const { return m_running; }
    // Ends a check under way without telling it; a request under way is waited for.
    void stop();
    // Starts the check and waits for its end in an event loop that the calling thread runs meanwhile.
    AddressCheck runAndWait(const QString& host);

signals:
    void ended(AddressCheck outcome);

private:
    void attempt();
    void end(AddressCheck outcome);

    EchoOnThread* m_echo;
    QTimer m_next;
    int m_attempts = 0;
    bool m_usable = false; // whether the client can ping the address
    bool m_running = false;
};

// The address check, waited for.
AddressCheck checkAddressFree(const QString& host, EchoClient& client, Clock& clock);
