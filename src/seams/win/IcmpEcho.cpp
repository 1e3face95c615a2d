#include "seams/win/IcmpEcho.h"

// clang-format off
#include <windows.h>
#include <winternl.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

#include <cstring>
#include <vector>

namespace WinIcmp {

namespace {

constexpr int IcmpHeaderSize = 8;
// The largest data an echo request may carry.
constexpr std::size_t MaxDataSize = 65500;

// Statuses that mean the host did not answer: it is silent, or it or its network cannot be reached
// from here. Without any route to the host (a cable unplugged, no network) the helper reports a
// general failure. Anything else it reports is a request that could not be made.
bool meansNoReply(unsigned long code) {
    switch (code) {
    case IP_REQ_TIMED_OUT:
    case IP_DEST_NET_UNREACHABLE:
    case IP_DEST_HOST_UNREACHABLE:
    case IP_DEST_PROT_UNREACHABLE:
    case IP_DEST_PORT_UNREACHABLE:
    case IP_BAD_ROUTE:
    case IP_TTL_EXPIRED_TRANSIT:
    case IP_TTL_EXPIRED_REASSEM:
    case IP_PARAM_PROBLEM:
    case IP_SOURCE_QUENCH:
    case IP_GENERAL_FAILURE:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
        return true;
    default:
        return false;
    }
}

std::string describe(unsigned long code) {
    switch (code) {
    case IP_REQ_TIMED_OUT:
        return "timed out";
    case IP_DEST_NET_UNREACHABLE:
    case ERROR_NETWORK_UNREACHABLE:
        return "network unreachable";
    case IP_DEST_HOST_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
        return "host unreachable";
    case IP_GENERAL_FAILURE:
        return "general failure";
    default:
        break;
    }
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        text, sizeof text, nullptr);
    std::string result(text, length);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    return result.empty() ? "status " + std::to_string(code) : result;
}

EchoResult ended(EchoResult::Outcome outcome, unsigned long code) {
    EchoResult result;
    result.outcome = outcome;
    result.code = code;
    result.description = describe(code);
    return result;
}

// The helper takes the address as it is on the wire: the first octet in the lowest-addressed byte.
IPAddr wireAddress(std::uint32_t host) {
    const unsigned char octets[4] = {static_cast<unsigned char>(host >> 24), static_cast<unsigned char>(host >> 16),
                                     static_cast<unsigned char>(host >> 8), static_cast<unsigned char>(host)};
    IPAddr address;
    std::memcpy(&address, octets, sizeof address);
    return address;
}

} // namespace

std::optional<std::uint32_t> parseDottedQuad(std::string_view text) {
    std::uint32_t address = 0;
    int parts = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part.front() == '0'))
            return std::nullopt; // "010" reads as 8 to some programs and as 10 to others
        unsigned value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + unsigned(c - '0');
        }
        if (value > 255 || ++parts > 4)
            return std::nullopt;
        address = (address << 8) | value;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (parts != 4)
        return std::nullopt;
    return address;
}

IcmpEcho::IcmpEcho(unsigned long receiveTimeoutMs)
    : m_receiveTimeoutMs(receiveTimeoutMs) {}

IcmpEcho::~IcmpEcho() {
    if (m_handle)
        IcmpCloseHandle(m_handle);
}

bool IcmpEcho::available() {
    const HANDLE handle = IcmpCreateFile();
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    IcmpCloseHandle(handle);
    return true;
}

bool IcmpEcho::setHost(std::string_view dottedQuad) {
    m_host = parseDottedQuad(dottedQuad);
    return m_host.has_value();
}

EchoResult IcmpEcho::ping(const void* data, std::size_t size) {
    if (!m_host) {
        EchoResult result;
        result.description = "no host";
        return result;
    }
    if (size > MaxDataSize)
        return ended(EchoResult::Outcome::Failed, IP_PACKET_TOO_BIG);
    if (!m_handle) {
        const HANDLE handle = IcmpCreateFile();
        if (handle == INVALID_HANDLE_VALUE)
            return ended(EchoResult::Outcome::Failed, GetLastError());
        m_handle = handle;
    }

    // Room for one answer as the helper asks for it: the reply record, the echoed data, an ICMP error
    // message's eight bytes, the status block of the call, and IP options.
    std::vector<unsigned char> buffer(sizeof(ICMP_ECHO_REPLY) + size + 8 + sizeof(IO_STATUS_BLOCK) + MAX_OPT_SIZE);
    std::vector<unsigned char> request(static_cast<const unsigned char*>(data),
                                       static_cast<const unsigned char*>(data) + size);
    const IPAddr destination = wireAddress(*m_host);
    // Without an event or a callback the call waits for the answer to this request, or for the time-out.
    const DWORD answers =
        IcmpSendEcho2(m_handle, nullptr, nullptr, nullptr, destination, request.data(), static_cast<WORD>(size),
                      nullptr, buffer.data(), static_cast<DWORD>(buffer.size()), m_receiveTimeoutMs);
    if (answers == 0) {
        const unsigned long code = GetLastError();
        return ended(meansNoReply(code) ? EchoResult::Outcome::NoReply : EchoResult::Outcome::Failed, code);
    }

    ICMP_ECHO_REPLY reply;
    std::memcpy(&reply, buffer.data(), sizeof reply);
    if (reply.Status != IP_SUCCESS)
        return ended(meansNoReply(reply.Status) ? EchoResult::Outcome::NoReply : EchoResult::Outcome::Failed,
                     reply.Status);
    // An answer from elsewhere, or one that does not carry this request's data, is not this request's reply.
    const bool echoed = reply.Address == destination && reply.DataSize == size &&
                        (size == 0 || (reply.Data && std::memcmp(reply.Data, request.data(), size) == 0));
    if (!echoed) {
        EchoResult result;
        result.outcome = EchoResult::Outcome::NoReply;
        result.description = "an answer that is not this request's";
        return result;
    }
    EchoResult result;
    result.outcome = EchoResult::Outcome::Reply;
    result.bytesReceived = IcmpHeaderSize + reply.DataSize;
    return result;
}

} // namespace WinIcmp
