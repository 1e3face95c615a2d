#pragma once

#include "FakeClock.h"
#include "base/IpAddress.h"
#include "seams/EchoClient.h"

#include <QList>
#include <QStringList>

// A device on the other end of a fake echo client. Each attempt takes the next scripted answer (the
// last one repeats): a reply with data after some milliseconds, or silence until the 400 ms time-out.
class FakeEchoClient : public EchoClient {
public:
    struct Answer {
        bool replies;
        int afterMs;
    };
    static Answer reply(int afterMs = 1) { return {true, afterMs}; }
    static Answer silence() { return {false, 400}; }

    explicit FakeEchoClient(FakeClock& clock)
        : m_clock(clock) {}

    // Numeric IPv4 only, as the real client.
    bool setHost(const QString& host) override {
        hosts.append(host);
        return parseIPv4(host).has_value();
    }

    std::optional<EchoReplyStatus> ping(const QByteArray& data) override {
        sent.append(data);
        attemptTimes.append(m_clock.now);
        if (sendFails)
            return std::nullopt;
        const Answer answer = script.isEmpty() ? silence() : script.at(qMin(sent.size(), script.size()) - 1);
        m_clock.now += answer.afterMs;
        EchoReplyStatus status;
        status.SequenceId = quint16(sent.size());
        if (answer.replies) {
            status.ReplyStatusType = EchoReplyStatus::Type::EchoReply;
            status.BytesReceived = 20 + 8 + data.size();
        }
        return status;
    }

    QList<Answer> script;
    bool sendFails = false;
    QStringList hosts;
    QList<QByteArray> sent;
    QList<qint64> attemptTimes;

private:
    FakeClock& m_clock;
};
