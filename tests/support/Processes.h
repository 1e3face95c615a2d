#pragma once

#include <QtGlobal>

// Processes by their system id, for the tests that start real programs: whether one still runs, and
// ending one at once, as kill -9 or a crash would; and whether the tests run as root.

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

inline bool processRunning(qint64 pid) {
    if (pid <= 0)
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return false;
    DWORD exitCode = 0;
    const bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

// The tests that mount file systems need root on Linux; Windows has nothing of the kind.
inline bool runsAsRoot() {
    return false;
}

inline void killProcess(qint64 pid) {
    if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid))) {
        TerminateProcess(process, 137);
        CloseHandle(process);
    }
}

#else
#include <QFile>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

inline bool runsAsRoot() {
    return ::geteuid() == 0;
}

// A zombie that has ended counts as gone.
inline bool processRunning(qint64 pid) {
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

inline void killProcess(qint64 pid) {
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}
#endif
