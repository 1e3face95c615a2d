#pragma once

// Starts the built command-line program, for the few tests that need a process of its own: its exit
// status and real streams, a shell pipe, a network namespace, its memory.
#include "CliRunner.h"

#include <QProcess>

inline CliRun runCliProgram(const QStringList& arguments,
                            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FABRICATOR_CLI), arguments);
    CliRun result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.outBytes = process.readAllStandardOutput();
    result.out = QString::fromUtf8(result.outBytes);
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
