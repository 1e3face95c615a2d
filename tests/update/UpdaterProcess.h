#pragma once

#include "Processes.h"
#include "TestFiles.h"

#include <QFile>
#include <QStringList>
#include <QTest>

// How long the real launcher waits for the stand-in updater in the cases of its ends, and that limit in
// whole seconds as the dialogs show it. Under wine a program takes longer to start than the 300 ms
// that are ample on Linux.
#ifdef Q_OS_WIN
inline constexpr int WaitLimitMs = 3000;
inline constexpr int WaitLimitSeconds = 3;
#else
inline constexpr int WaitLimitMs = 300;
inline constexpr int WaitLimitSeconds = 1;
#endif

// The fake updater program that the tests build: where it records what it was given, and how long
// it runs. The settings travel in the environment, which the started program inherits.
struct FakeUpdaterRun {
    QString recordFile;

    // sleepMs < 0: runs until killed. lines: progress lines written while it runs.
    void arm(int sleepMs, int exitCode = 0, int lines = 0) const {
        qputenv("FAKE_UPDATER_RECORD", QFile::encodeName(recordFile));
        qputenv("FAKE_UPDATER_SLEEP_MS", QByteArray::number(sleepMs));
        qputenv("FAKE_UPDATER_EXIT", QByteArray::number(exitCode));
        qputenv("FAKE_UPDATER_LINES", QByteArray::number(lines));
    }
    // Ends by a signal, as a crash does.
    void armCrash(int sleepMs = 0) const {
        arm(sleepMs);
        qputenv("FAKE_UPDATER_EXIT", "crash");
    }

    QStringList lines() const {
        return QString::fromUtf8(TestFiles::read(recordFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QStringList arguments() const {
        QStringList result;
        for (const QString& line : lines()) {
            if (line.startsWith(QLatin1String("arg ")))
                result.append(line.mid(4));
        }
        return result;
    }

    qint64 value(const char* key) const {
        const QString prefix = QLatin1String(key) + QLatin1Char(' ');
        for (const QString& line : lines()) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).toLongLong();
        }
        return -1;
    }
    qint64 pid() const { return value("pid"); }
    // The whole command line as the program got it; recorded on Windows only.
    QString commandLine() const {
        for (const QString& line : lines()) {
            if (line.startsWith(QLatin1String("line ")))
                return line.mid(5);
        }
        return QString();
    }
    qint64 exitTimeMs() const { return value("exit"); }
};

// The runs that an update log records: each opens with the frame mark and its start time.
inline int runsInLog(const QString& log) {
    int runs = 0;
    for (const QByteArray& line : TestFiles::read(log).split('\n')) {
        if (line.startsWith("==== ") && line.size() > 9 && line.at(5) >= '0' && line.at(5) <= '9')
            ++runs;
    }
    return runs;
}

// Makes the installed updater one that the system refuses to start: one without the right to be run,
// or, on Windows, where the permission bits do not take that right away, one that is no program.
inline bool makeUnstartable(const QString& program) {
#ifdef Q_OS_WIN
    return TestFiles::write(program, "no program\r\n");
#else
    return QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

// Copies the fake updater into dir under the updater's name (a program's on Windows ends in .exe).
inline QString installFakeUpdater(const QString& dir, const QString& name) {
    QString target = dir + QLatin1Char('/') + name;
#ifdef Q_OS_WIN
    target += QStringLiteral(".exe");
#endif
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(FAKE_UPDATER), target))
        return QString();
    return target;
}
