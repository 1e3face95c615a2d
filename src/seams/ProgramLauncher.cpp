#include "seams/ProgramLauncher.h"

#include "seams/UpdateLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

QString launchResultLine(const LaunchResult& result) {
    switch (result.outcome) {
    case LaunchResult::Outcome::Finished:
        if (result.crashed)
            return QStringLiteral("Updater stopped abnormally");
        return QStringLiteral("Updater finished, exit code %1").arg(result.exitCode);
    case LaunchResult::Outcome::StillRunning:
        return QStringLiteral("Updater still running after 150 s");
    case LaunchResult::Outcome::NotStarted:
        break;
    }
    return QString();
}

QString launchFailureText(const QString& program, const LaunchResult& result) {
    return QStringLiteral("Cannot start the updater %1\n%2").arg(QDir::toNativeSeparators(program), result.errorText);
}

QProcessLauncher::QProcessLauncher(int waitLimitMs)
    : m_waitLimitMs(waitLimitMs) {}

namespace {

// Programs still running when their launcher goes. Destroying their QProcess objects would kill them,
// so they are kept here, on purpose never freed, until the configurator exits; the programs go on.
QList<QProcess*>& keptRunning() {
    static auto* processes = new QList<QProcess*>;
    return *processes;
}

} // namespace

QProcessLauncher::~QProcessLauncher() {
    releaseFinished();
    keptRunning().append(m_abandoned);
    m_abandoned.clear();
}

void QProcessLauncher::releaseFinished() {
    for (auto it = m_abandoned.begin(); it != m_abandoned.end();) {
        QProcess* process = *it;
        if (process->state() == QProcess::NotRunning || process->waitForFinished(0)) {
            delete process;
            it = m_abandoned.erase(it);
        } else {
            ++it;
        }
    }
}

LaunchResult QProcessLauncher::Start_Program(const QString& NomeSW, const ParameterLine& Parameter, int tipo,
                                             const QString& logFile) {
    releaseFinished();
    if (!logFile.isEmpty()) {
        const QString commandLine = QDir::toNativeSeparators(NomeSW) + QLatin1Char(' ') + Parameter.text;
        if (const Result<void> log = UpdateLog::begin(logFile, commandLine, QDateTime::currentDateTime()); !log) {
            LaunchResult refused;
            refused.errorText = log.error();
            return refused;
        }
    }
    LaunchResult result = run(NomeSW, Parameter, tipo, logFile);
    if (!logFile.isEmpty()) {
        const QString line = result.outcome == LaunchResult::Outcome::NotStarted
                                 ? launchFailureText(NomeSW, result).replace(QLatin1Char('\n'), QLatin1Char(' '))
                                 : launchResultLine(result);
        // The run has happened; a log that cannot take its last line does not change its result.
        (void)UpdateLog::end(logFile, line, result.outcome != LaunchResult::Outcome::StillRunning);
    }
    return result;
}

LaunchResult QProcessLauncher::run(const QString& NomeSW, const ParameterLine& Parameter, int tipo,
                                   const QString& logFile) {
    LaunchResult result;

    auto* process = new QProcess;
    process->setProgram(NomeSW);
#ifdef Q_OS_WIN
    process->setNativeArguments(Parameter.text);
    process->setCreateProcessArgumentsModifier([tipo](QProcess::CreateProcessArguments* args) {
        // QProcess starts a console program without a window when the starting program has no
        // console, as the configurator has none: a shown updater gets a console of its own, as a start
        // from the shell gives it, and writes there. Started from a console (fabricator-cli), it shares
        // that one.
        if (tipo == 0 && (args->flags & CREATE_NO_WINDOW)) {
            args->flags = (args->flags & ~DWORD(CREATE_NO_WINDOW)) | CREATE_NEW_CONSOLE;
            args->startupInfo->dwFlags &= ~DWORD(STARTF_USESTDHANDLES);
        }
        if (tipo != 0)
            args->flags |= CREATE_NO_WINDOW; // a console updater runs without one
        // A windowed updater shows its window, or starts hidden.
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = tipo == 0 ? SW_SHOWNORMAL : SW_HIDE;
    });
#else
    Q_UNUSED(tipo); // there is no window to hide here
    process->setArguments(Parameter.arguments);
#endif
    // No pipes or terminals of the configurator's: the updater must be able to outlive it.
    process->setStandardInputFile(QProcess::nullDevice());
    const QString output = logFile.isEmpty() ? QProcess::nullDevice() : logFile;
    process->setStandardOutputFile(output, QIODevice::Append);
    process->setStandardErrorFile(output, QIODevice::Append);

    process->start();
    if (!process->waitForStarted(-1)) {
        result.outcome = LaunchResult::Outcome::NotStarted;
        result.errorText = process->errorString();
        delete process;
        return result;
    }

    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Returns as soon as the program ends, else after one poll interval.
        if (process->state() == QProcess::NotRunning || process->waitForFinished(PollIntervalMs)) {
            result.outcome = LaunchResult::Outcome::Finished;
            result.exitCode = process->exitCode();
            result.crashed = process->exitStatus() == QProcess::CrashExit;
            delete process;
            return result;
        }
        if (waited.elapsed() >= m_waitLimitMs) {
            result.outcome = LaunchResult::Outcome::StillRunning;
            m_abandoned.append(process);
            return result;
        }
        // Windows repaint, but clicks and keys wait until the updater is done.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
