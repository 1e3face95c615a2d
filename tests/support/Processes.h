#pragma once

#include <QProcess>
#include <QStringList>
#include <QtGlobal>

// Processes by their system id, for the tests that start real programs: whether one still runs, and
// ending one at once, as kill -9 or a crash would; and whether the tests run as root. And programs of
// the system to start, for the tests that need the id of a process that has gone or of one that runs.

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

// Whether the tests run under wine (its ntdll names its version), whose files are many times slower
// to reach than Windows' own.
inline bool runsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The command interpreter: it ends at once with /c exit, and waits for commands on its input, which
// the process leaves open, with /k.
inline void startEndingProgram(QProcess& process) {
    process.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("exit")});
}

inline void startRunningProgram(QProcess& process) {
    process.start(QStringLiteral("cmd.exe"), {QStringLiteral("/q"), QStringLiteral("/k")});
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

inline void startEndingProgram(QProcess& process) {
    process.start(QStringLiteral("true"), {});
}

inline void startRunningProgram(QProcess& process) {
    process.start(QStringLiteral("sleep"), {QStringLiteral("30")});
}

inline bool runsUnderWine() {
    return false;
}
#endif
