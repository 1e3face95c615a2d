#pragma once

#include "common/Result.h"

#include <QString>

#include <functional>

struct Workspace;

// How the PROFIBUS GSD step ended when nothing failed.
struct GsdStepOutcome {
    enum class Ended {
        Written,      // path holds the file
        NoFileChosen, // the user gave no name
        NotReplaced,  // path exists and the user kept it
    };
    Ended ended = Ended::Written;
    QString path;
};

// The PROFIBUS GSD step for the window and the command line alike: the byte counts from the open
// configuration's ParGen.xml (refused with text 155 when it has none), then where to write
// (chooseFile; an empty name ends the step, ".gsd" is added when missing), then for an existing file
// whether to replace it (confirmReplace), then the file itself.
Result<GsdStepOutcome> Run_GSD_Step(const Workspace& ws, const std::function<QString()>& chooseFile,
                                    const std::function<bool(const QString& path)>& confirmReplace);
