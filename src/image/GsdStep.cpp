#include "image/GsdStep.h"

#include "base/BoundedRead.h"
#include "base/SaveFile.h"
#include "image/GsdBitmaps.h"
#include "image/UProfibus_GSD.h"
#include "lang/TextIndex.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// A device picture to be written beside the GSD file, and what was there before.
struct PlannedPicture {
    QString path;
    QByteArray bytes;
    bool existed = false;
    std::optional<QByteArray> previous; // when it existed and could be read
};

// The device pictures that are missing beside path, or there with other bytes.
QList<PlannedPicture> picturesToWrite(const QString& path) {
    QList<PlannedPicture> planned;
    const QString dir = QFileInfo(path).absolutePath();
    for (const GsdBitmaps::Picture& picture : GsdBitmaps::pictures()) {
        PlannedPicture entry{dir + QLatin1Char('/') + picture.fileName, picture.bytes, false, std::nullopt};
        const QFileInfo info(entry.path);
        entry.existed = info.exists() || info.isSymLink();
        if (entry.existed) {
            if (const Result<QByteArray> earlier = readBoundedFile(entry.path, ReadLimit::Picture); earlier) {
                if (*earlier == picture.bytes)
                    continue;
                entry.previous = *earlier;
            }
        }
        planned.append(entry);
    }
    return planned;
}

QString pictureNames(const QList<PlannedPicture>& pictures) {
    QStringList names;
    for (const PlannedPicture& picture : pictures) {
        if (picture.existed)
            names.append(QFileInfo(picture.path).fileName());
    }
    return names.join(QStringLiteral(", "));
}

// The question before path is replaced by a file with the given modules. A file that cannot be read
// back as a description of this gateway counts as offering other modules.
QString replaceQuestion(const Workspace& ws, const QString& path, const QList<GsdModule>& modules) {
    QString question = ws.text(TextIndex::GsdFileExists);
    const Result<GsdSummary> existing = checkGsdFile(ws, path);
    if (!existing || existing->modules != modules)
        question += QLatin1Char(' ') + ws.text(TextIndex::GsdModulesDiffer);
    return question;
}

// The file's name in its directory.
QString nameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// Puts back what was there before the pictures were written, as far as it is known, beneath the
// handle of their directory.
void restorePictures(const DirHandle& dir, const QList<PlannedPicture>& written) {
    for (const PlannedPicture& picture : written) {
        if (!picture.existed)
            (void)dir.removeTree(nameOf(picture.path));
        else if (picture.previous)
            (void)dir.saveFile(nameOf(picture.path), *picture.previous);
    }
}

// The GSD file, then the pictures: all of them or, as far as it lies in the step's hands, none. The
// file comes first, so that a folder that takes nothing is reported with the file's name. Everything is
// written beneath one handle of the folder, opened once: a folder swapped for a link meanwhile takes
// nothing of it. Only a file chosen in a dialog that is a link is saved to its target, by its own path.
Result<void> writeAll(const QString& path, AtLink atLink, const QList<PlannedPicture>& pictures) {
    const QFileInfo before(path);
    const bool existed = before.exists() || before.isSymLink();
    std::optional<QByteArray> previous;
    if (existed) {
        if (const Result<QByteArray> earlier = readBoundedFile(path, ReadLimit::GsdFile); earlier)
            previous = *earlier;
    }
    const Result<DirHandle> dir = DirHandle::open(before.absolutePath());
    if (!dir)
        return ioFailure(QCoreApplication::translate("SaveFile", "Cannot write \"%1\": %2")
                             .arg(QDir::toNativeSeparators(path), dir.error()));
    const bool throughLink = atLink == AtLink::ReplaceTarget && before.isSymLink();
    const QByteArray contents = gsdFileContents(GSD_Byte_IN, GSD_Byte_OUT);
    if (Result<void> saved = throughLink ? Write_GSD_File(path, atLink) : dir->saveFile(nameOf(path), contents); !saved)
        return saved;
    QList<PlannedPicture> written;
    for (const PlannedPicture& picture : pictures) {
        if (Result<void> saved = dir->saveFile(nameOf(picture.path), picture.bytes); !saved) {
            restorePictures(*dir, written);
            if (throughLink && previous)
                (void)saveNamedFile(path, *previous, atLink);
            else if (!existed)
                (void)dir->removeTree(nameOf(path));
            else if (previous)
                (void)dir->saveFile(nameOf(path), *previous);
            return saved;
        }
        written.append(picture);
    }
    return succeeded();
}

QString counted(const Workspace& ws, int count, int one, int many) {
    return ws.text(count == 1 ? one : many).arg(count);
}

} // namespace

QString gsdReport(const Workspace& ws, const GsdSummary& summary) {
    return ws.text(TextIndex::GsdWritten)
        .arg(counted(ws, int(summary.modules.size()), TextIndex::GsdModuleOne, TextIndex::GsdModulesMany),
             counted(ws, summary.byteIn, TextIndex::GsdInputByteOne, TextIndex::GsdInputBytesMany),
             counted(ws, summary.byteOut, TextIndex::GsdOutputByteOne, TextIndex::GsdOutputBytesMany));
}

Result<GsdStepOutcome> runGsdStep(const Workspace& ws, AtLink atLink, const std::function<QString()>& chooseFile,
                                  const std::function<bool(const QString& question)>& confirmReplace,
                                  const std::function<bool(const QString& reason)>& confirmNoData) {
    if (!QFileInfo::exists(ws.File_ParGen))
        return refusal(ws.text(TextIndex::NoParameters));
    if (const Result<void> counts = readGsdByteCounts(ws, ws.File_ParGen); !counts)
        return counts.failure();

    GsdStepOutcome outcome;
    // Such a file offers no module: no master can exchange data with the gateway through it.
    if (GSD_Byte_IN <= 0 && GSD_Byte_OUT <= 0 && confirmNoData) {
        const QString& reason = ws.text(TextIndex::GsdNoData);
        if (!confirmNoData(reason)) {
            outcome.ended = GsdStepOutcome::Ended::NoDataDeclined;
            outcome.question = reason;
            return outcome;
        }
    }

    const QString chosen = chooseFile();
    if (chosen.isEmpty()) {
        outcome.ended = GsdStepOutcome::Ended::NoFileChosen;
        return outcome;
    }
    outcome.path = gsdFileName(chosen);
    const QList<PlannedPicture> pictures = picturesToWrite(outcome.path);
    const QString replacedPictures = pictureNames(pictures);
    if (gsdNeedsOverwriteQuestion(outcome.path)) {
        outcome.question = replaceQuestion(ws, outcome.path, gsdModules(GSD_Byte_IN, GSD_Byte_OUT));
        if (!replacedPictures.isEmpty())
            outcome.question += QLatin1Char(' ') + ws.text(TextIndex::GsdBitmapsDiffer).arg(replacedPictures);
    } else if (!replacedPictures.isEmpty()) {
        outcome.question = ws.text(TextIndex::GsdBitmapsExist).arg(replacedPictures);
    }
    if (!outcome.question.isEmpty() && !confirmReplace(outcome.question)) {
        outcome.ended = GsdStepOutcome::Ended::NotReplaced;
        return outcome;
    }

    if (const Result<void> written = writeAll(outcome.path, atLink, pictures); !written)
        return written.failure();
    const Result<GsdSummary> checked = checkGsdFile(ws, outcome.path);
    if (!checked)
        return checked.failure();
    outcome.summary = *checked;
    outcome.report = gsdReport(ws, outcome.summary);
    return outcome;
}
