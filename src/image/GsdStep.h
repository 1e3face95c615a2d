#pragma once

#include "base/Result.h"
#include "base/SaveFile.h"
#include "image/GsdCheck.h"

#include <QString>

#include <functional>

struct Workspace;

// How the PROFIBUS GSD step ended when nothing failed.
struct GsdStepOutcome {
    enum class Ended {
        Written,        // path holds the file, and the device pictures lie beside it
        NoFileChosen,   // the user gave no name
        NotReplaced,    // path or a device picture exists and the user kept it
        NoDataDeclined, // the configuration has no input and no output bytes and the file was not wanted
    };
    Ended ended = Ended::Written;
    QString path;
    // The question as it was asked: before existing files are replaced (when the step ended there
    // or went on), or why a file without data is of no use (when the step ended there).
    QString question;
    // What the written file offers, as read back, and the line that tells the user.
    GsdSummary summary;
    QString report;
};

// The PROFIBUS GSD step for the window, the command line and the series plan alike: the byte counts
// from the open configuration's ParGen.xml (refused with text 155 when it has none); with no input
// and no output bytes, whether the file is wanted at all (confirmNoData, given why it is of no use;
// without it the file is written); then where to write (chooseFile; an empty name ends the step,
// ".gsd" is added when missing); then, when the file or a device picture beside it with other content
// exists, whether to replace them (confirmReplace, given the question: text 154, followed by the note
// that the master must be configured again when the existing file offers other modules, and the
// device pictures that are replaced too); then the device pictures (GsdBitmaps.h) and the file itself,
// all or none of them, the file read back and checked. A check that fails is a failure saying what is
// wrong; the files, written whole, stay. Every file is written beneath a handle of its directory
// (saveNamedFile): a link in the place of a device picture is refused, and one in the place of the
// file as atLink says (the window replaces the target of a file chosen in its dialog, the command line
// refuses it).
Result<GsdStepOutcome> runGsdStep(const Workspace& ws, AtLink atLink, const std::function<QString()>& chooseFile,
                                  const std::function<bool(const QString& question)>& confirmReplace,
                                  const std::function<bool(const QString& reason)>& confirmNoData = {});

// "GSD written: 3 modules, 100 input bytes and 20 output bytes", each count in its singular or plural.
QString gsdReport(const Workspace& ws, const GsdSummary& summary);
