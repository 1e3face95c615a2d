// Runs the Windows ICMP echo under test: built with mingw-w64, run under wine by `scripts/fab wincheck`.
//   icmp_echo_check loopback            127.0.0.1 answers; addresses that are not dotted quads are refused
//   icmp_echo_check unroutable ADDRESS  ADDRESS, which this system has no route to, gives no reply within
//                                       the time-out; refuses to send when there is a route
//   icmp_echo_check silent              127.0.0.1, where the system answers no echo (a network namespace
//                                       of its own), gives no reply after the full time-out
// Prints one line per check and ends with 0 only when all passed.

#include "seams/win/IcmpEcho.h"

// clang-format off
#include <windows.h>
#include <iphlpapi.h>
// clang-format on

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using WinIcmp::EchoResult;
using WinIcmp::IcmpEcho;

// The receive time-out and the data of the configurator's ping check.
constexpr unsigned long TimeoutMs = 400;
constexpr char EchoData[] = "abcdefghijklmnopqrstuvwa";
constexpr std::size_t EchoDataSize = sizeof EchoData - 1;
// What a time-out may overrun by: the call's own work and a busy machine.
constexpr long long SlackMs = 600;
// How early a time-out may seem to end, measured with another clock than the helper's.
constexpr long long ClockGrainMs = 20;

int failures = 0;

void check(bool passed, const std::string& what) {
    std::printf("%s %s\n", passed ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!passed)
        ++failures;
}

const char* outcomeName(EchoResult::Outcome outcome) {
    switch (outcome) {
    case EchoResult::Outcome::Reply:
        return "reply";
    case EchoResult::Outcome::NoReply:
        return "no reply";
    case EchoResult::Outcome::Failed:
        break;
    }
    return "failed";
}

std::string describe(const EchoResult& result, long long elapsedMs) {
    std::string text = outcomeName(result.outcome);
    if (result.outcome == EchoResult::Outcome::Reply)
        text += ", " + std::to_string(result.bytesReceived) + " bytes";
    else
        text += " (" + result.description + ", code " + std::to_string(result.code) + ")";
    return text + " after " + std::to_string(elapsedMs) + " ms";
}

struct Timed {
    EchoResult result;
    long long elapsedMs;
};

Timed timedPing(IcmpEcho& echo) {
    const auto start = std::chrono::steady_clock::now();
    EchoResult result = echo.ping(EchoData, EchoDataSize);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return {result, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()};
}

void checkAddressRule() {
    struct Row {
        const char* text;
        bool valid;
        std::uint32_t address;
    };
    // clang-format off
    const Row rows[] = {
        {"127.0.0.1", true, 0x7F000001},
        {"255.0.0.0", true, 0xFF000000},
        {"0.0.0.0", true, 0},
        {"256.0.0.1", false, 0},
        {"127.0.0.01", false, 0},
        {"127.0.0. 1", false, 0},
        {" 127.0.0.1", false, 0},
        {"127.0.0.1 ", false, 0},
        {"+127.0.0.1", false, 0},
        {"-1.0.0.0", false, 0},
        {"0x7f.0.0.1", false, 0},
        {"127.0.1", false, 0},
        {"127.0.0.1.1", false, 0},
        {"127..0.1", false, 0},
        {"127.0.0.", false, 0},
        {".127.0.0", false, 0},
        {"1000.0.0.1", false, 0},
        {"", false, 0},
        {"localhost", false, 0},
        {"\xd9\xa1.0.0.1", false, 0}, // an Arabic-Indic digit one
    };
    // clang-format on
    for (const Row& row : rows) {
        const std::optional<std::uint32_t> parsed = WinIcmp::parseDottedQuad(row.text);
        const bool passed = parsed.has_value() == row.valid && (!row.valid || *parsed == row.address);
        check(passed, std::string("address rule: \"") + row.text + (row.valid ? "\" accepted" : "\" refused"));
    }
    // An embedded NUL is part of the text, not its end.
    check(!WinIcmp::parseDottedQuad(std::string_view("127.0.0.1\0", 10)), "address rule: a trailing NUL refused");
}

void checkLoopback() {
    IcmpEcho echo(TimeoutMs);
    check(IcmpEcho::available(), "the ICMP helper opens");

    check(!echo.setHost("localhost"), "a name is refused, never looked up");
    const EchoResult withoutHost = echo.ping(EchoData, EchoDataSize);
    check(withoutHost.outcome == EchoResult::Outcome::Failed,
          "no request without a host: " + std::string(outcomeName(withoutHost.outcome)));

    check(echo.setHost("127.0.0.1"), "127.0.0.1 is taken");
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const Timed timed = timedPing(echo);
        const bool passed = timed.result.outcome == EchoResult::Outcome::Reply &&
                            timed.result.bytesReceived == int(8 + EchoDataSize) &&
                            timed.elapsedMs <= static_cast<long long>(TimeoutMs);
        check(passed, "127.0.0.1 request " + std::to_string(attempt) + ": " + describe(timed.result, timed.elapsedMs));
    }

    // Two clients, interleaved: each gets the answer to its own request.
    IcmpEcho second(TimeoutMs);
    check(second.setHost("127.0.0.1"), "a second client takes 127.0.0.1");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const Timed a = timedPing(echo);
        const Timed b = timedPing(second);
        check(a.result.outcome == EchoResult::Outcome::Reply && b.result.outcome == EchoResult::Outcome::Reply,
              "two clients, round " + std::to_string(attempt) + ": " + describe(a.result, a.elapsedMs) + "; " +
                  describe(b.result, b.elapsedMs));
    }

    // A refused address drops the one before: nothing is sent to 127.0.0.1 any more.
    check(!echo.setHost("127.0.0.1.1"), "127.0.0.1.1 is refused");
    const EchoResult afterRefusal = echo.ping(EchoData, EchoDataSize);
    check(afterRefusal.outcome == EchoResult::Outcome::Failed,
          "no request after a refused address: " + std::string(outcomeName(afterRefusal.outcome)));
}

// True when the system has a route to the address, so that a request would leave this machine.
bool hasRoute(std::uint32_t host) {
    const unsigned char octets[4] = {static_cast<unsigned char>(host >> 24), static_cast<unsigned char>(host >> 16),
                                     static_cast<unsigned char>(host >> 8), static_cast<unsigned char>(host)};
    IPAddr destination;
    std::memcpy(&destination, octets, sizeof destination);
    MIB_IPFORWARDROW route{};
    return GetBestRoute(destination, 0, &route) == NO_ERROR;
}

void checkUnroutable(const char* address) {
    const std::optional<std::uint32_t> host = WinIcmp::parseDottedQuad(address);
    if (!host || (*host >> 24) == 127) {
        check(false, std::string("unroutable case needs an address outside loopback, not ") + address);
        return;
    }
    if (hasRoute(*host)) {
        check(false, std::string("this system has a route to ") + address +
                         ": run this case only where none exists (unshare -n); nothing was sent");
        return;
    }
    IcmpEcho echo(TimeoutMs);
    check(echo.setHost(address), std::string(address) + " is taken");
    const Timed timed = timedPing(echo);
    check(timed.result.outcome == EchoResult::Outcome::NoReply &&
              timed.elapsedMs <= static_cast<long long>(TimeoutMs) + SlackMs,
          std::string(address) + " is not found within the time-out: " + describe(timed.result, timed.elapsedMs));
}

// The request goes out and nothing answers: the call waits the whole time-out, and the request itself,
// which a raw socket on loopback sees too, is not taken for the answer.
void checkSilent() {
    IcmpEcho echo(TimeoutMs);
    check(echo.setHost("127.0.0.1"), "127.0.0.1 is taken");
    const Timed timed = timedPing(echo);
    check(timed.result.outcome == EchoResult::Outcome::NoReply && timed.result.code == IP_REQ_TIMED_OUT &&
              timed.elapsedMs >= static_cast<long long>(TimeoutMs) - ClockGrainMs &&
              timed.elapsedMs <= static_cast<long long>(TimeoutMs) + SlackMs,
          "a silent 127.0.0.1 times out: " + describe(timed.result, timed.elapsedMs));
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "loopback" && argc == 2) {
        checkAddressRule();
        checkLoopback();
    } else if (mode == "unroutable" && argc == 3) {
        checkUnroutable(argv[2]);
    } else if (mode == "silent" && argc == 2) {
        checkSilent();
    } else {
        std::fprintf(stderr, "usage: icmp_echo_check loopback | unroutable ADDRESS | silent\n");
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
