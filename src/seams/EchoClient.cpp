/*
 * Sends ICMP echo requests and waits for the answer, through a helper on Windows and through its
 * own socket elsewhere. In the socket variant setHost must have accepted an address before ping
 * can send; ping opens the socket on first use and keeps it until the destructor closes it. Both
 * variants separate a failure, which is an empty optional with its text in m_lastError, from a
 * time-out, which is an ordinary status.
 */
#include "seams/EchoClient.h"

#include "base/IpAddress.h"

#ifndef Q_OS_WIN
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN

// A negative time-out becomes 0 first, since converting it to unsigned would turn it into a very
// long wait.
IcmpEchoClient::IcmpEchoClient(int receiveTimeoutMs)
    : m_echo(static_cast<unsigned long>(qMax(receiveTimeoutMs, 0))) {}

IcmpEchoClient::~IcmpEchoClient() = default;

bool IcmpEchoClient::socketsAvailable() {
    return WinIcmp::IcmpEcho::available();
}

// The helper reads the address by the rule of parseIPv4 and forgets the last one when it refuses one.
bool IcmpEchoClient::setHost(const QString& host) {
    return m_echo.setHost(host.toStdString());
}

// The helper picks the identifier and sequence number on the wire; the status carries this client's
// own running number of the request.
std::optional<EchoReplyStatus> IcmpEchoClient::ping(const QByteArray& data) {
    const quint16 sequence = ++m_sequence;
    const WinIcmp::EchoResult result = m_echo.ping(data.constData(), size_t(data.size()));
    if (result.outcome == WinIcmp::EchoResult::Outcome::Failed) {
        m_lastError = QString::fromStdString(result.description);
        return std::nullopt;
    }
    EchoReplyStatus status;
    status.SequenceId = sequence;
    // An outcome that is neither Failed nor Reply leaves the status at its defaults: timed out, 0
    // bytes.
    if (result.outcome == WinIcmp::EchoResult::Outcome::Reply) {
        status.ReplyStatusType = EchoReplyStatus::Type::EchoReply;
        status.BytesReceived = result.bytesReceived;
    }
    return status;
}

#else

namespace {

constexpr quint8 EchoRequest = 8;
constexpr quint8 EchoReply = 0;
constexpr int IcmpHeaderSize = 8;

// Adds the bytes as big-endian 16-bit words and inverts the sum; an odd last byte counts as the
// high half of a word. The packet's checksum field must still be zero. The words 0800, 0000, 0001
// and 0001 add up to 0802 and give F7FD.
quint16 internetChecksum(const QByteArray& bytes) {
    quint32 sum = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        sum += (quint32(quint8(bytes[i])) << 8) | quint8(bytes[i + 1]);
    if (bytes.size() % 2)
        sum += quint32(quint8(bytes[bytes.size() - 1])) << 8;
    // A loop, because folding can carry again: 1FFFF becomes 10000 and only then 0001.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

// The casts to quint8 keep bytes from 0x80 up from being sign-extended where char is signed.
quint16 readBigEndian16(const char* p) {
    return quint16((quint16(quint8(p[0])) << 8) | quint8(p[1]));
}

// Identifiers of the clients of this process, so that two clients never take each other's replies.
quint16 nextIdentifier() {
    // The factor is odd, so multiplying by it modulo 65536 gives a different value for each of
    // 65536 successive clients, and the XOR with the process number keeps them different.
    static std::atomic<quint16> counter{0};
    const quint16 base = quint16(getpid());
    return quint16(base ^ quint16(counter.fetch_add(1) * 0x9E37u));
}

} // namespace

IcmpEchoClient::IcmpEchoClient(int receiveTimeoutMs)
    : m_receiveTimeoutMs(receiveTimeoutMs)
    , m_identifier(nextIdentifier()) {}

IcmpEchoClient::~IcmpEchoClient() {
    if (m_socket >= 0)
        ::close(m_socket);
}

bool IcmpEchoClient::setHost(const QString& host) {
    // A refused host also clears the previous one, so ping then fails instead of pinging the old
    // address.
    m_host = parseIPv4(host);
    return m_host.has_value();
}

bool IcmpEchoClient::socketsAvailable() {
    // Opens each kind only to test it and closes it at once; no client's socket is touched.
    for (int type : {SOCK_RAW, SOCK_DGRAM}) {
        const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

bool IcmpEchoClient::openSocket() {
    if (m_socket >= 0)
        return true;
    m_socket = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    // Recorded before the fallback overwrites m_socket: ping needs to know the kind to find the
    // ICMP header and the identifier.
    m_raw = m_socket >= 0;
    if (m_socket < 0)
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (m_socket < 0) {
        m_lastError = QStringLiteral("no ICMP socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

std::optional<EchoReplyStatus> IcmpEchoClient::ping(const QByteArray& data) {
    if (!m_host) {
        m_lastError = QStringLiteral("no host");
        return std::nullopt;
    }
    if (!openSocket())
        return std::nullopt;

    const quint16 sequence = ++m_sequence;
    // The zeros also supply the code in byte 1 and the empty checksum field that the calculation
    // needs.
    QByteArray packet(IcmpHeaderSize, '\0');
    packet[0] = char(EchoRequest);
    packet[4] = char(m_identifier >> 8);
    packet[5] = char(m_identifier & 0xFF);
    packet[6] = char(sequence >> 8);
    packet[7] = char(sequence & 0xFF);
    packet += data;
    // Calculated only now because it covers the data as well as the header.
    const quint16 checksum = internetChecksum(packet);
    packet[2] = char(checksum >> 8);
    packet[3] = char(checksum & 0xFF);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(*m_host);
    const ssize_t sent =
        ::sendto(m_socket, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (sent != packet.size()) {
        m_lastError = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }

    // A datagram socket gets its identifier from the system: the socket's local port.
    quint16 identifier = m_identifier;
    // Asked after sending, since an unbound socket has been given its port by then.
    if (!m_raw) {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length) == 0)
            identifier = ntohs(local.sin_port);
    }

    EchoReplyStatus status;
    status.SequenceId = sequence;
    QElapsedTimer waited;
    waited.start();
    // Holds 1152 bytes; the rest of a longer packet is cut off and not counted.
    char buffer[PacketSize + 128];
    for (;;) {
        // Worked out anew in each round, so packets that are passed over do not prolong the wait:
        // with a limit of 400 ms and 150 gone, poll gets 250.
        const qint64 left = m_receiveTimeoutMs - waited.elapsed();
        if (left <= 0)
            return status; // timed out: no data
        pollfd waitFor{m_socket, POLLIN, 0};
        const int ready = ::poll(&waitFor, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            m_lastError = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        // Goes back to the check of the time left, which is the one place where a time-out ends
        // the loop.
        if (ready == 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received =
            ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            m_lastError = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        // A raw socket hands over the IP header as well.
        qsizetype offset = 0;
        if (m_raw) {
            if (received < 20)
                continue;
            // The low four bits give the IP header's length in 32-bit words, so 0x45 means 5 * 4 =
            // 20 bytes; options make it longer.
            offset = qsizetype(buffer[0] & 0x0F) * 4;
        }
        // The length is checked before the ICMP fields are read.
        if (received - offset < IcmpHeaderSize || from.sin_addr.s_addr != to.sin_addr.s_addr)
            continue;
        const char* icmp = buffer + offset;
        // The sequence number also rules out a late reply to an earlier ping of this client.
        if (quint8(icmp[0]) != EchoReply || readBigEndian16(icmp + 4) != identifier ||
            readBigEndian16(icmp + 6) != sequence)
            continue;
        status.ReplyStatusType = EchoReplyStatus::Type::EchoReply;
        // Counts all that was received, so 32 bytes of data give 40 on a datagram socket but 60 on
        // a raw one with a 20-byte IP header.
        status.BytesReceived = int(received);
        return status;
    }
}

#endif
