/*
 * Pings a host in two ways. The update dialog's check waits on a value that a reply callback sets,
 * while the address check classifies each returned status itself. Both give up as soon as the
 * client refuses the host or a request cannot be sent.
 */
#include "update/PingCheck.h"

#include "seams/Clock.h"

int pingOutcomeText(PingOutcome outcome) {
    switch (outcome) {
    case PingOutcome::Found:
        return 69;
    case PingOutcome::NotFound:
        return 70;
    case PingOutcome::Error:
        break;
    }
    return 71;
}

int pingValueOf(const EchoReplyStatus& status) {
    return status.BytesReceived > 0 ? 1 : 2;
}

PingOutcome runPingCheck(const QString& host, EchoClient& client, Clock& clock, int& ping_,
                         const std::function<void(const EchoReplyStatus&)>& PingReply) {
    const qint64 start = clock.tickCount();
    ping_ = 0;
    if (!client.setHost(host))
        return PingOutcome::Error;

    int replies = 0;
    do {
        const qint64 attemptStart = clock.tickCount();
        const std::optional<EchoReplyStatus> status = client.ping(PingCheck::EchoData);
        if (!status)
            return PingOutcome::Error;
        PingReply(*status);
        // PingReply may already have set ping_, which ends this wait at once. ping_ is not cleared
        // between attempts, so once a reply has set it, later attempts do not wait here.
        while (ping_ == 0 && clock.tickCount() - attemptStart <= PingCheck::AttemptWaitMs)
            clock.sleepAndProcessMessages(PingCheck::SleepMs);
        if (ping_ == 1)
            ++replies;
    } while (replies < PingCheck::RepliesNeeded && clock.tickCount() - start <= PingCheck::CheckLimitMs);

    // One early reply followed by time-outs up to the limit therefore gives NotFound.
    return ping_ == 1 ? PingOutcome::Found : PingOutcome::NotFound;
}

AddressCheck checkAddressFree(const QString& host, EchoClient& client, Clock& clock) {
    if (!client.setHost(host))
        return AddressCheck::NotChecked;
    for (int attempt = 0; attempt < PingCheck::AddressAttempts; ++attempt) {
        if (attempt > 0)
            clock.sleepAndProcessMessages(PingCheck::SleepMs);
        const std::optional<EchoReplyStatus> status = client.ping(PingCheck::EchoData);
        if (!status)
            return AddressCheck::NotChecked;
        // One reply with data settles it; a time-out, value 2, goes on to the next attempt.
        if (pingValueOf(*status) == 1)
            return AddressCheck::InUse;
    }
    return AddressCheck::Free;
}
