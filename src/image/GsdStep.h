#pragma once

#include "base/Result.h"
#include "image/GsdCheck.h"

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
    // The overwrite question as it was asked, when path existed.
    QString question;
    // What the written file offers, as read back, and the line that tells the user.
    GsdSummary summary;
    QString report;
};

// The PROFIBUS GSD step for the window and the command line alike: the byte counts from the open
// configuration's ParGen.xml (refused with text 155 when it has none), then where to write
// (chooseFile; an empty name ends the step, ".gsd" is added when missing), then for an existing file
// whether to replace it (confirmReplace, given the question: text 154, followed by the note that the
// master must be configured again when the existing file offers other modules), then the file
// itself, which is read back and checked. A check that fails is a failure saying what is wrong; the
// file, written whole, stays.
Result<GsdStepOutcome> runGsdStep(const Workspace& ws, const std::function<QString()>& chooseFile,
                                  const std::function<bool(const QString& question)>& confirmReplace);
