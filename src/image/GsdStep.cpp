#include "image/GsdStep.h"

#include "app/Workspace.h"
#include "image/UProfibus_GSD.h"
#include "lang/TextIndex.h"

#include <QFileInfo>

Result<GsdStepOutcome> Run_GSD_Step(const Workspace& ws, const std::function<QString()>& chooseFile,
                                    const std::function<bool(const QString& path)>& confirmReplace) {
    if (!QFileInfo::exists(ws.File_ParGen))
        return refusal(ws.text(TextIndex::NoParameters));
    if (const Result<void> counts = Read_GSD_Byte_Counts(ws.File_ParGen); !counts)
        return counts.failure();

    const QString chosen = chooseFile();
    if (chosen.isEmpty())
        return GsdStepOutcome{GsdStepOutcome::Ended::NoFileChosen, QString()};
    const QString path = gsdFileName(chosen);
    if (gsdNeedsOverwriteQuestion(path) && !confirmReplace(path))
        return GsdStepOutcome{GsdStepOutcome::Ended::NotReplaced, path};

    if (const Result<void> written = Write_GSD_File(path); !written)
        return written.failure();
    return GsdStepOutcome{GsdStepOutcome::Ended::Written, path};
}
