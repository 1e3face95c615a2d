#pragma once

#include "seams/EchoClient.h"

#include <QByteArray>
#include <functional>

class Clock;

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
constexpr int SleepMs = 10;
} // namespace PingCheck

// The value of ping_ that a reply event gives: 1 for a reply with data, 2 for one without (a time-out).
int pingValueOf(const EchoReplyStatus& status);

// The ping check of the Ethernet update dialog. Sends echo requests to host until two replies with
// data have come or 10 s have passed. ping_ starts at 0; each reply event goes to PingReply, which
// sets ping_ (the dialog's field: the CLI passes its own). The last
// attempt decides: the device is found when ping_ is 1 at the end. host is taken as typed; an
// address the client cannot use, or a request that cannot be sent, makes the check an error.
PingOutcome runPingCheck(const QString& host, EchoClient& client, Clock& clock, int& ping_,
                         const std::function<void(const EchoReplyStatus&)>& PingReply);

// Whether the address that a configuration gives the gateway is already taken on the network.
enum class AddressCheck {
    Free,       // no answer to any attempt
    InUse,      // something answered
    NotChecked, // the address cannot be pinged or no request could be sent
};

namespace PingCheck {
// Attempts of the address check; a free address costs their time-outs, about 1.2 s.
constexpr int AddressAttempts = 3;
} // namespace PingCheck

// Pings host until something answers or every attempt has timed out, keeping the windows alive
// between attempts.
AddressCheck checkAddressFree(const QString& host, EchoClient& client, Clock& clock);
