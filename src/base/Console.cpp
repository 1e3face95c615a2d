#include "base/Console.h"

#include <QtGlobal>

#include <cstdlib>

#ifndef Q_OS_WIN
#include <csignal>
#include <poll.h>
#endif

#ifdef Q_OS_WIN
#include <cstdio>
#include <windows.h>

namespace {

bool isConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

} // namespace

Utf8Console::Utf8Console() {
    if (!isConsole(STD_OUTPUT_HANDLE) && !isConsole(STD_ERROR_HANDLE))
        return;
    const UINT current = GetConsoleOutputCP();
    if (current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        m_previousCodePage = current;
}

Utf8Console::~Utf8Console() {
    if (m_previousCodePage != 0) {
        std::fflush(stdout);
        std::fflush(stderr);
        SetConsoleOutputCP(m_previousCodePage);
    }
}

void attachToParentConsole() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // Reopened on the console the program is now attached to; without one they stay closed.
    (void)std::freopen("CONOUT$", "w", stdout);
    (void)std::freopen("CONOUT$", "w", stderr);
}

#else

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

void attachToParentConsole() {}

#endif

#ifdef Q_OS_WIN

bool outputReaderGone(int) {
    return false;
}

void endAsBrokenPipe() {
    // The status a POSIX shell reports for a program ended by SIGPIPE.
    std::_Exit(141);
}

#else

bool outputReaderGone(int fd) {
    // A pipe without a reader, or a socket whose peer has gone, reports an error to its writer at once.
    pollfd output{fd, 0, 0};
    return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

void endAsBrokenPipe() {
    ::signal(SIGPIPE, SIG_DFL);
    ::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE);
}

#endif
