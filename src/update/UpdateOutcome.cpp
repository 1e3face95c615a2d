/*
 * Turns the launcher's raw result into what the front ends show: a kind and a line from the text
 * table. updateOutcomeOf asks kindOf and lineOf independently, and both switch over the same
 * launcher outcome, so a new outcome needs a branch in each. No state is kept between calls, but
 * the line for a failed start depends on whether the program exists on disk at that moment.
 */
#include "update/UpdateOutcome.h"

#include "lang/TextIndex.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace {

UpdateOutcome::Kind kindOf(const LaunchResult& result) {
    switch (result.outcome) {
    case LaunchResult::Outcome::Finished:
        return !result.crashed && !result.stopped && result.exitCode == 0 ? UpdateOutcome::Kind::Succeeded
                                                                          : UpdateOutcome::Kind::Failed;
    case LaunchResult::Outcome::StillRunning:
        return UpdateOutcome::Kind::NoEnd;
    case LaunchResult::Outcome::NotStarted:
        break;
    }
    return UpdateOutcome::Kind::Failed;
}

QString lineOf(const Workspace& ws, const QString& program, const LaunchResult& result, int limitMs, int secondsRun) {
    const QString shownProgram = QDir::toNativeSeparators(program);
    switch (result.outcome) {
    case LaunchResult::Outcome::Finished:
        // The order decides the wording: a result marked both stopped and crashed reads as
        // stopped, and the exit code counts only when neither is set.
        if (result.stopped)
            return ws.text(TextIndex::UpdateStopped).arg(secondsRun);
        if (result.crashed)
            return ws.text(TextIndex::UpdateFailedCrashed);
        if (result.exitCode == 0)
            return ws.text(TextIndex::UpdateSucceeded);
        return ws.text(TextIndex::UpdateFailedExitCode).arg(result.exitCode);
    // A limit of 1500 ms gives 2499 / 1000 = 2 seconds, and 2000 ms gives 2999 / 1000 = 2 as well.
    case LaunchResult::Outcome::StillRunning:
        // Whole seconds, rounded up: a limit is never shown shorter than it is.
        return ws.text(TextIndex::UpdateNoEnd).arg((limitMs + 999) / 1000);
    case LaunchResult::Outcome::NotStarted:
        break;
    }
    // A missing updater has a line of its own; any other failed start carries the system's reason.
    if (!QFileInfo::exists(program))
        return ws.text(TextIndex::UpdaterMissing).arg(shownProgram);
    return ws.text(TextIndex::UpdaterNotStarted).arg(shownProgram, result.errorText);
}

} // namespace

UpdateOutcome updateOutcomeOf(const Workspace& ws, const QString& program, const LaunchResult& result, int limitMs,
                              int secondsRun) {
    UpdateOutcome outcome;
    outcome.kind = kindOf(result);
    outcome.line = lineOf(ws, program, result, limitMs, secondsRun);
    outcome.launch = result;
    return outcome;
}
