#pragma once

#include "base/Result.h"
#include "update/UpdateCommand.h"
#include "update/UpdateOutcome.h"

#include <QObject>
#include <QTimer>

#include <memory>

class Clock;
class ProgramLauncher;
class UpdateLock;
struct Workspace;

// One run of an updater for the open configuration, watched from the event loop: the log of the
// configuration frames it with the start time (from the clock) and the command line, and with the
// outcome's line; while it runs, progress says how long it has run and what the updater wrote last.
// The window and the command line both run the updater through this, the command line waiting for
// ended in an event loop of its own.
//
// A run holds the workspace's update lock (UpdateLock) from its reservation, or its start, until its
// updater has ended: no second updater starts in the workspace meanwhile, from either program. When
// the wait limit passes with the updater still running, limitPassed says so, again after each further
// limit, and the run goes on waiting; the front end may stop the updater or stop waiting for it.
class UpdateRun : public QObject {
    Q_OBJECT
public:
    static constexpr int ProgressIntervalMs = 250;

    UpdateRun(const Workspace& ws, ProgramLauncher& launcher, Clock& clock, QObject* parent = nullptr);
    // An updater still running goes on, and keeps its record in the workspace.
    ~UpdateRun() override;
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    // Takes the workspace's update lock before the checks that come before a start, so that a second
    // updater is refused before them; refused while another updater of the workspace runs, naming its
    // configuration, its process and when it began. start takes the lock itself when this was not called.
    Result<void> reserve();
    // Lets a reservation go that is not followed by a start.
    void release();

    // Starts the updater and returns at once. Refused, with nothing started and nothing logged, when
    // a file the command line names does not exist or another updater runs; a failure when the log
    // cannot be written.
    Result<void> start(const UpdaterCommand& command);

    bool isRunning() const { return m_running; }
    // The updater's process id once it runs; 0 before.
    qint64 processId() const { return m_processId; }
    // The wait's limit in whole seconds, as the progress shows it.
    int limitSeconds() const;

    // Ends the updater at once; ended follows, with the line that says it was stopped.
    void stopUpdater();
    // Stops waiting for the updater, which is left running: ended follows at once with the line that
    // says so. The update lock's record stays until the updater has ended.
    void stopWaiting();

    // How runAndWait waits: until the updater ends or limitMs have passed since its start; then the
    // updater is stopped, or left running.
    struct Wait {
        int limitMs = 0;
        bool stopAtLimit = false;
    };
    // Starts the updater and waits for its end in an event loop that the calling thread runs meanwhile;
    // without a wait given, for the launcher's limit, after which the updater is left running.
    Result<UpdateOutcome> runAndWait(const UpdaterCommand& command, std::optional<Wait> wait = std::nullopt);

signals:
    // Seconds since the start, and the latest line the updater wrote to the log (empty while none).
    void progress(int seconds, const QString& latestLine);
    // The wait's limit has passed (again) with the updater still running: the seconds run, its process.
    void limitPassed(int seconds, qint64 processId);
    void ended(const UpdateOutcome& outcome);

private:
    void started(qint64 processId);
    void finish(const LaunchResult& result);
    void tell();
    int secondsRun() const;

    const Workspace& m_ws;
    ProgramLauncher& m_launcher;
    Clock& m_clock;
    QString m_logFile;
    QString m_program;
    // The limit the line of a run that was given up names.
    int m_limitMs;
    qint64 m_startTick = 0;
    qint64 m_processId = 0;
    bool m_running = false;
    QTimer m_progress;
    std::unique_ptr<UpdateLock> m_lock;
    // The launcher's watch of the updater belongs to this; it goes with it when the run stops waiting.
    QObject* m_watch = nullptr;
};
