#pragma once

#include "seams/ProgramLauncher.h"

#include <QString>

struct Workspace;

// How an updater's run ended, as both front ends show it: one of three kinds, each with lines of its
// own from the text table.
struct UpdateOutcome {
    enum class Kind {
        Succeeded, // the updater ended with exit code 0
        Failed,    // another exit code, a crash, stopped, or it could not be started
        NoEnd,     // still running when the wait stopped
    };
    Kind kind = Kind::Failed;
    QString line;
    LaunchResult launch;
};

// The outcome of a run of program that ended with result; limitMs is the wait's limit, secondsRun how
// long the run took.
UpdateOutcome updateOutcomeOf(const Workspace& ws, const QString& program, const LaunchResult& result, int limitMs,
                              int secondsRun = 0);
