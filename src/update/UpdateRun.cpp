#include "update/UpdateRun.h"

#include "lang/TextIndex.h"
#include "seams/Clock.h"
#include "seams/ProgramLauncher.h"
#include "update/UpdateLog.h"
#include "update/UpdatePreflight.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QEventLoop>

UpdateRun::UpdateRun(const Workspace& ws, ProgramLauncher& launcher, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_ws(ws)
    , m_launcher(launcher)
    , m_clock(clock) {
    m_progress.setInterval(ProgressIntervalMs);
    connect(&m_progress, &QTimer::timeout, this, &UpdateRun::tell);
}

int UpdateRun::limitSeconds() const {
    return (m_launcher.waitLimitMs() + 999) / 1000;
}

Result<void> UpdateRun::start(const UpdaterCommand& command) {
    if (m_running)
        return refusal(m_ws.text(TextIndex::UpdateRunningNote));
    if (const std::optional<QString> missing = missingUpdaterFile(command))
        return missingFileRefusal(m_ws, *missing);
    m_logFile = m_ws.updateLogFile();
    m_program = command.program;
    const QString commandLine = QDir::toNativeSeparators(command.program) + QLatin1Char(' ') + command.parameter.text;
    if (Result<void> log = UpdateLog::begin(m_ws, m_logFile, commandLine, m_clock.currentDateTime()); !log)
        return log;

    m_running = true;
    m_startTick = m_clock.tickCount();
    m_progress.start();
    m_launcher.Start_Program(command.program, command.parameter, 0, m_logFile, this,
                             [this](const LaunchResult& result) { finish(result); });
    tell();
    return succeeded();
}

void UpdateRun::tell() {
    const int seconds = int((m_clock.tickCount() - m_startTick) / 1000);
    emit progress(seconds, UpdateLog::latestUpdaterLine(m_ws, m_logFile));
}

void UpdateRun::finish(const LaunchResult& result) {
    m_progress.stop();
    const UpdateOutcome outcome = updateOutcomeOf(m_ws, m_program, result, m_launcher.waitLimitMs());
    // The run has happened; a log that cannot take its last line does not change its outcome.
    (void)UpdateLog::end(m_ws, m_logFile, outcome.line, result.outcome != LaunchResult::Outcome::StillRunning);
    m_running = false;
    emit ended(outcome);
}

Result<UpdateOutcome> UpdateRun::runAndWait(const UpdaterCommand& command) {
    QEventLoop loop;
    std::optional<UpdateOutcome> outcome;
    const QMetaObject::Connection connection = connect(this, &UpdateRun::ended, &loop, [&](const UpdateOutcome& end) {
        outcome = end;
        loop.quit();
    });
    if (Result<void> started = start(command); !started) {
        disconnect(connection);
        return started.failure();
    }
    if (!outcome)
        loop.exec();
    disconnect(connection);
    return *outcome;
}
