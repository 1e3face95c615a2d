#pragma once

#include "base/Result.h"
#include "update/UpdateCommand.h"
#include "update/UpdateOutcome.h"

#include <QObject>
#include <QTimer>

class Clock;
class ProgramLauncher;
struct Workspace;

// One run of an updater for the open configuration, watched from the event loop: the log of the
// configuration frames it with the start time (from the clock) and the command line, and with the
// outcome's line; while it runs, progress says how long it has run and what the updater wrote last.
// The window and the command line both run the updater through this, the command line waiting for
// ended in an event loop of its own.
class UpdateRun : public QObject {
    Q_OBJECT
public:
    static constexpr int ProgressIntervalMs = 250;

    UpdateRun(const Workspace& ws, ProgramLauncher& launcher, Clock& clock, QObject* parent = nullptr);

    // Starts the updater and returns at once. Refused, with nothing started and nothing logged, when
    // a file the command line names does not exist; a failure when the log cannot be written.
    Result<void> start(const UpdaterCommand& command);

    bool isRunning() const { return m_running; }
    // The wait's limit in whole seconds, as the progress shows it.
    int limitSeconds() const;

    // Starts the updater and waits for its end in an event loop that the calling thread runs meanwhile.
    Result<UpdateOutcome> runAndWait(const UpdaterCommand& command);

signals:
    // Seconds since the start, and the latest line the updater wrote to the log (empty while none).
    void progress(int seconds, const QString& latestLine);
    void ended(const UpdateOutcome& outcome);

private:
    void finish(const LaunchResult& result);
    void tell();

    const Workspace& m_ws;
    ProgramLauncher& m_launcher;
    Clock& m_clock;
    QString m_logFile;
    QString m_program;
    qint64 m_startTick = 0;
    bool m_running = false;
    QTimer m_progress;
};
