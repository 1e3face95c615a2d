#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#ifdef Q_OS_WIN
#include "seams/win/IcmpEcho.h"
#endif

// What one echo attempt ended with.
struct EchoReplyStatus {
    enum class Type { EchoReply, TimedOut };
    Type ReplyStatusType = Type::TimedOut;
    int BytesReceived = 0;  // size of the reply; 0 after a time-out
    quint16 SequenceId = 0; // sequence number of the request
};

// Seam: an ICMP echo client for IPv4.
class EchoClient {
public:
    virtual ~EchoClient() = default;
    // Sets the host to ping; false when it is not a numeric IPv4 address (names are never looked up).
    virtual bool setHost(const QString& host) = 0;
    // Sends one echo request carrying data, with the client's own running sequence number, and
    // waits for its reply for at most the receive time-out. Every attempt ends in exactly one status,
    // a time-out included; nothing when the request could not be sent (no ICMP socket can be opened,
    // a network error).
    virtual std::optional<EchoReplyStatus> ping(const QByteArray& data) = 0;
};

// The real client. On Windows the system's ICMP helper (WinIcmp::IcmpEcho), which needs no
// administrator rights; an answer counts there when it comes from the host and echoes this request's
// data, and a host that cannot be reached counts as a time-out. Elsewhere a raw ICMP socket where the
// process may open one, otherwise the unprivileged ICMP datagram socket where the system allows it;
// replies are matched by identifier and sequence number, and anything else that arrives (on loopback a
// raw socket also sees its own request) is passed over.
class IcmpEchoClient : public EchoClient {
public:
    static constexpr int DefaultReceiveTimeoutMs = 400;
    // Room for the reply, as the configurator has always received it.
    static constexpr int PacketSize = 1024;

    explicit IcmpEchoClient(int receiveTimeoutMs = DefaultReceiveTimeoutMs);
    ~IcmpEchoClient() override;
    IcmpEchoClient(const IcmpEchoClient&) = delete;
    IcmpEchoClient& operator=(const IcmpEchoClient&) = delete;

    bool setHost(const QString& host) override;
    std::optional<EchoReplyStatus> ping(const QByteArray& data) override;

    // Whether this process can open either kind of ICMP socket (on Windows: the ICMP helper).
    static bool socketsAvailable();
    // A text that says why the last ping returned nothing.
    QString lastError() const { return m_lastError; }

private:
#ifdef Q_OS_WIN
    WinIcmp::IcmpEcho m_echo;
#else
    bool openSocket();

    int m_receiveTimeoutMs;
    int m_socket = -1;
    bool m_raw = false;
    quint16 m_identifier = 0;
    std::optional<quint32> m_host;
#endif
    quint16 m_sequence = 0;
    QString m_lastError;
};
