// Stands in for an updater program: records its process id and arguments, waits, and exits.
//   FAKE_UPDATER_RECORD   file to write: "pid <n>", on Windows "line <the whole command line>", then
//                         "arg <text>" for each argument, and "exit <ms since the epoch>" just before
//                         it exits
//   FAKE_UPDATER_SLEEP_MS how long to run; a negative value runs until killed
//   FAKE_UPDATER_EXIT     the exit code; "crash" ends it by a signal instead, as a crash would
//   FAKE_UPDATER_LINES    how many progress lines to write while it runs, spread over its run
//   FAKE_UPDATER_LINGER_MS leaves a child of this many milliseconds behind, which keeps the standard
//                         output and error it inherited (as an updater's helper might); its pid is
//                         recorded as "linger <n>"
// It also says what it got on its standard output and how it ends on its standard error, as a real
// updater reports its progress.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

long long envNumber(const char* name, long long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoll(value) : fallback;
}

long long processId() {
#ifdef _WIN32
    return _getpid();
#else
    return getpid();
#endif
}

// A child that outlives this process for lingerMs and keeps the standard output and error it inherited.
long long leaveChildBehind(const char* program, long long lingerMs) {
#ifdef _WIN32
    // The child is this program again, told by its environment only to wait.
    const std::string wait = std::to_string(lingerMs);
    _putenv_s("FAKE_UPDATER_ONLY_WAIT_MS", wait.c_str());
    const intptr_t child = _spawnl(_P_NOWAIT, program, program, nullptr);
    _putenv_s("FAKE_UPDATER_ONLY_WAIT_MS", "");
    return child == -1 ? -1 : static_cast<long long>(GetProcessId(reinterpret_cast<HANDLE>(child)));
#else
    (void)program;
    const pid_t child = fork();
    if (child == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
        std::_Exit(0);
    }
    return child;
#endif
}

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char* argv[]) {
    if (const long long waitMs = envNumber("FAKE_UPDATER_ONLY_WAIT_MS", 0); waitMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return 0;
    }
    const char* record = std::getenv("FAKE_UPDATER_RECORD");
    if (record) {
        // Binary: the lines end in LF alone on Windows too.
        std::ofstream out(record, std::ios::binary | std::ios::trunc);
        out << "pid " << processId() << '\n';
#ifdef _WIN32
        // The command line as the program got it, before the C runtime split it into arguments.
        out << "line " << GetCommandLineA() << '\n';
#endif
        for (int i = 1; i < argc; ++i)
            out << "arg " << argv[i] << '\n';
    }
    std::printf("fake updater: %d arguments\n", argc - 1);
    std::fflush(stdout);
    if (const long long lingerMs = envNumber("FAKE_UPDATER_LINGER_MS", 0); lingerMs > 0) {
        const long long child = leaveChildBehind(argv[0], lingerMs);
        if (record) {
            std::ofstream out(record, std::ios::binary | std::ios::app);
            out << "linger " << child << '\n';
        }
    }
    const long long sleepMs = envNumber("FAKE_UPDATER_SLEEP_MS", 0);
    if (sleepMs < 0) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const long long lines = envNumber("FAKE_UPDATER_LINES", 0);
    for (long long line = 1; line <= lines; ++line) {
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs / (lines + 1)));
        std::printf("fake updater: block %lld of %lld written\n", line, lines);
        std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs - lines * (sleepMs / (lines + 1))));
    if (record) {
        std::ofstream out(record, std::ios::binary | std::ios::app);
        out << "exit " << nowMs() << '\n';
    }
    const char* exitCode = std::getenv("FAKE_UPDATER_EXIT");
    if (exitCode && std::string(exitCode) == "crash") {
#ifdef _WIN32
        // Ended by the system with an exception's status, as an access violation ends a program.
        TerminateProcess(GetCurrentProcess(), 0xC0000005);
#else
        // A signal no sanitizer or handler can catch: the end of a crash, as the system reports it.
        std::raise(SIGKILL);
#endif
    }
    std::fprintf(stderr, "fake updater: exit code %lld\n", envNumber("FAKE_UPDATER_EXIT", 0));
    std::fflush(stderr);
    // Ends at once, without exit-time work (a sanitizer's leak check) between the time noted and the end.
    std::_Exit(int(envNumber("FAKE_UPDATER_EXIT", 0)));
}
