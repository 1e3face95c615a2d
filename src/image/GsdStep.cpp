#include "image/GsdStep.h"

#include "image/UProfibus_GSD.h"
#include "lang/TextIndex.h"
#include "workspace/Workspace.h"

#include <QFileInfo>

namespace {

// The question before path is replaced by a file with the given modules. A file that cannot be read
// back as a description of this gateway counts as offering other modules.
QString replaceQuestion(const Workspace& ws, const QString& path, const QList<GsdModule>& modules) {
    QString question = ws.text(TextIndex::GsdFileExists);
    const Result<GsdSummary> existing = checkGsdFile(ws, path);
    if (!existing || existing->modules != modules)
        question += QLatin1Char(' ') + ws.text(TextIndex::GsdModulesDiffer);
    return question;
}

} // namespace

Result<GsdStepOutcome> runGsdStep(const Workspace& ws, const std::function<QString()>& chooseFile,
                                  const std::function<bool(const QString& question)>& confirmReplace) {
    if (!QFileInfo::exists(ws.File_ParGen))
        return refusal(ws.text(TextIndex::NoParameters));
    if (const Result<void> counts = readGsdByteCounts(ws.File_ParGen); !counts)
        return counts.failure();

    GsdStepOutcome outcome;
    const QString chosen = chooseFile();
    if (chosen.isEmpty()) {
        outcome.ended = GsdStepOutcome::Ended::NoFileChosen;
        return outcome;
    }
    outcome.path = gsdFileName(chosen);
    if (gsdNeedsOverwriteQuestion(outcome.path)) {
        outcome.question = replaceQuestion(ws, outcome.path, gsdModules(GSD_Byte_IN, GSD_Byte_OUT));
        if (!confirmReplace(outcome.question)) {
            outcome.ended = GsdStepOutcome::Ended::NotReplaced;
            return outcome;
        }
    }

    if (const Result<void> written = Write_GSD_File(outcome.path); !written)
        return written.failure();
    const Result<GsdSummary> checked = checkGsdFile(ws, outcome.path);
    if (!checked)
        return checked.failure();
    outcome.summary = *checked;
    outcome.report = ws.text(TextIndex::GsdWritten)
                         .arg(outcome.summary.modules.size())
                         .arg(outcome.summary.byteIn)
                         .arg(outcome.summary.byteOut);
    return outcome;
}
