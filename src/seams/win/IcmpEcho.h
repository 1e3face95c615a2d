#pragma once

// ICMP echo for IPv4 on Windows through the system's ICMP helper (IcmpCreateFile, IcmpSendEcho2 of
// iphlpapi), which needs no administrator rights, unlike a raw socket. Win32 and the standard library
// only, so that it builds without Qt and can be checked on its own; IcmpEchoClient wraps it there.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace WinIcmp {

// Four decimal octets 0..255 exactly as written ("127.0.0.1"): no blanks, no sign, no leading zeros,
// no other notation (the rule of parseIPv4). Host byte order; nothing for any other text.
std::optional<std::uint32_t> parseDottedQuad(std::string_view text);

// What one echo request ended with.
struct EchoResult {
    enum class Outcome {
        Reply,   // the host answered this request within the time-out
        NoReply, // no answer to it: timed out, or the host or its network cannot be reached
        Failed,  // the request could not be made (no host, the helper refused it)
    };
    Outcome outcome = Outcome::Failed;
    int bytesReceived = 0;   // the answer as an ICMP message, 8-byte header and data; 0 without one
    unsigned long code = 0;  // the helper's IP_STATUS or Win32 error code, 0 for a reply
    std::string description; // says why, for NoReply and Failed
};

class IcmpEcho {
public:
    explicit IcmpEcho(unsigned long receiveTimeoutMs);
    ~IcmpEcho();
    IcmpEcho(const IcmpEcho&) = delete;
    IcmpEcho& operator=(const IcmpEcho&) = delete;

    // Whether this process can open the ICMP helper.
    static bool available();

    // Sets the host for the following requests; false, and no host, for a text that is not a dotted quad.
    bool setHost(std::string_view dottedQuad);

    // Sends one echo request carrying data and waits for its answer for at most the receive time-out.
    // Only an answer from the host that echoes this request's data counts as a reply.
    EchoResult ping(const void* data, std::size_t size);

private:
    unsigned long m_receiveTimeoutMs;
    void* m_handle = nullptr; // the helper's handle, opened with the first request
    std::optional<std::uint32_t> m_host;
};

} // namespace WinIcmp
