/*
 * Carries one updater from the reservation of the lock to the closing line of its log. start takes
 * the lock, opens the log's frame and hands the launcher a watch object, whose callbacks lead to
 * started, limitPassed and finish. Each run that got going ends in finish, whether the launcher
 * reports the end or stopWaiting makes up a result. runAndWait puts the same path inside an event
 * loop of its own. m_lock without m_running means a mere reservation, the only state in which
 * release acts.
 */
#include "update/UpdateRun.h"

#include "lang/TextIndex.h"
#include "seams/Clock.h"
#include "seams/ProgramLauncher.h"
#include "update/UpdateLock.h"
#include "update/UpdateLog.h"
#include "update/UpdatePreflight.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QEventLoop>

UpdateRun::UpdateRun(const Workspace& ws, ProgramLauncher& launcher, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_ws(ws)
    , m_launcher(launcher)
    , m_clock(clock)
    , m_limitMs(launcher.waitLimitMs()) {
    m_progress.setInterval(ProgressIntervalMs);
    connect(&m_progress, &QTimer::timeout, this, &UpdateRun::tell);
}

UpdateRun::~UpdateRun() {
    // A reservation without a run leaves nothing behind. A run's watch goes first, so that nothing is
    // told any more: its program goes on, and the lock goes with the record left in place.
    release();
    delete m_watch;
}

int UpdateRun::limitSeconds() const {
    return (m_launcher.waitLimitMs() + 999) / 1000;
}

// The ticks are milliseconds and the division drops the rest: 1999 ticks after the start still
// count as 1 second.
int UpdateRun::secondsRun() const {
    return int((m_clock.tickCount() - m_startTick) / 1000);
}

Result<void> UpdateRun::reserve() {
    if (m_running)
        return refusal(m_ws.text(TextIndex::UpdateRunningNote));
    // A lock already held is kept, so start can call this whether or not the front end reserved
    // beforehand.
    if (m_lock)
        return succeeded();
    Result<std::unique_ptr<UpdateLock>> lock = UpdateLock::take(m_ws, m_launcher, m_clock.currentDateTime());
    if (!lock)
        return lock.failure();
    m_lock = std::move(lock).value();
    return succeeded();
}

void UpdateRun::release() {
    // During a run the record must stay, since removing it would let a second updater in beside
    // this one.
    if (m_running || !m_lock)
        return;
    m_lock->updaterEnded();
    m_lock.reset();
}

Result<void> UpdateRun::start(const UpdaterCommand& command) {
    if (m_running)
        return refusal(m_ws.text(TextIndex::UpdateRunningNote));
    // A refused start also gives up an earlier reservation, so that the workspace is not left
    // locked with nothing running; a later start takes the lock anew.
    if (const std::optional<QString> missing = missingUpdaterFile(command)) {
        release();
        return missingFileRefusal(m_ws, *missing);
    }
    if (Result<void> reserved = reserve(); !reserved)
        return reserved;
    m_logFile = m_ws.updateLogFile();
    m_program = command.program;
    const QString commandLine = QDir::toNativeSeparators(command.program) + QLatin1Char(' ') + command.parameter.text;
    if (Result<void> log = UpdateLog::begin(m_ws, m_logFile, commandLine, m_clock.currentDateTime()); !log) {
        release();
        return log;
    }

    // The run's state is set before the launcher is called, because its callbacks use it and may
    // come before that call returns.
    m_running = true;
    m_processId = 0;
    m_startTick = m_clock.tickCount();
    m_progress.start();
    m_watch = new QObject(this);
    LaunchWatch watch([this](const LaunchResult& result) { finish(result); });
    watch.started = [this](qint64 processId) { started(processId); };
    watch.limitPassed = [this] { emit limitPassed(secondsRun(), m_processId); };
    m_launcher.Start_Program(command.program, command.parameter, 0, m_logFile, m_watch, std::move(watch));
    // The first progress is told at once rather than after the first timer interval.
    tell();
    return succeeded();
}

void UpdateRun::started(qint64 processId) {
    m_processId = processId;
    // The lock holds while this process lives; the record keeps others away should the updater outlive
    // it. A record that cannot be written leaves the lock alone to do that.
    if (m_lock)
        (void)m_lock->recordUpdater(processId);
}

void UpdateRun::tell() {
    emit progress(secondsRun(), UpdateLog::latestUpdaterLine(m_ws, m_logFile));
}

// This only asks the launcher to end the program. The run, its lock and its log stay open until
// the watch reports the end and finish is called.
void UpdateRun::stopUpdater() {
    if (m_running && m_watch)
        m_launcher.stopProgram(m_watch);
}

void UpdateRun::stopWaiting() {
    if (!m_running)
        return;
    // Without its watch the program goes on, told nothing.
    delete m_watch;
    // Cleared because finish would otherwise call deleteLater on an object already deleted.
    m_watch = nullptr;
    LaunchResult result;
    result.outcome = LaunchResult::Outcome::StillRunning;
    finish(result);
}

void UpdateRun::finish(const LaunchResult& result) {
    m_progress.stop();
    // The closing line is written while the lock is still held, so no other run can open its frame
    // in the log before this one is closed. For an updater still running only the lock goes, and
    // its record stays.
    const bool updaterEnded = result.outcome != LaunchResult::Outcome::StillRunning;
    const UpdateOutcome outcome = updateOutcomeOf(m_ws, m_program, result, m_limitMs, secondsRun());
    // The run has happened; a log that cannot take its last line does not change its outcome.
    (void)UpdateLog::end(m_ws, m_logFile, outcome.line, updaterEnded);
    if (m_lock && updaterEnded)
        m_lock->updaterEnded();
    m_lock.reset();
    // Deletion is deferred because finish may have been called from a callback tied to this very
    // object.
    if (m_watch) {
        m_watch->deleteLater();
        m_watch = nullptr;
    }
    // Cleared before the signal, so that a slot connected to ended can start the next run straight
    // away.
    m_running = false;
    emit ended(outcome);
}

Result<UpdateOutcome> UpdateRun::runAndWait(const UpdaterCommand& command, std::optional<Wait> wait) {
    m_limitMs = wait ? wait->limitMs : m_launcher.waitLimitMs();
    QEventLoop loop;
    std::optional<UpdateOutcome> outcome;
    // Connected before start, since the end may be reported before start returns. The outcome is
    // then already there and the loop is never entered; entering it would wait for a signal that
    // has passed.
    const QMetaObject::Connection connection = connect(this, &UpdateRun::ended, &loop, [&](const UpdateOutcome& end) {
        outcome = end;
        loop.quit();
    });
    const Result<void> started = start(command);
    if (!started) {
        disconnect(connection);
        m_limitMs = m_launcher.waitLimitMs();
        return started.failure();
    }
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    const bool stopAtLimit = wait && wait->stopAtLimit;
    // Stopping the updater leaves the loop running until its end is reported, while stopWaiting
    // emits ended within this call and so quits the loop directly.
    connect(&limit, &QTimer::timeout, this, [this, stopAtLimit] {
        if (stopAtLimit)
            stopUpdater();
        else
            stopWaiting();
    });
    if (!outcome) {
        limit.start(m_limitMs);
        loop.exec();
    }
    disconnect(connection);
    // The limit given for this wait applied to this run alone; later runs name the launcher's own
    // again.
    m_limitMs = m_launcher.waitLimitMs();
    return *outcome;
}
