/*
 * Gathers what has to be known before an updater starts: the summary shown to the user, the
 * gateway address held in the image, and the first file the command line needs but cannot find. It
 * works from a finished UpdaterCommand and from the files on disk, and changes neither. The image
 * is read afresh by updateSummary and by imageGateway, whose result is meant to be passed on to
 * addressToCheck.
 */
#include "update/UpdatePreflight.h"

#include "base/BoundedRead.h"
#include "base/IpAddress.h"
#include "lang/TextIndex.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The words keep this fixed order whatever was chosen first: firmware and conf together give "FW,
// PW".
QString optionsText(const Workspace& ws, const UpdateOptions& options) {
    QStringList words;
    if (options.firmware)
        words.append(QStringLiteral("FW"));
    if (options.readFirmware)
        words.append(QStringLiteral("FR"));
    if (options.conf)
        words.append(QStringLiteral("PW"));
    if (options.readConf)
        words.append(QStringLiteral("PR"));
    return words.isEmpty() ? ws.text(TextIndex::SummaryNoOptions) : words.join(QStringLiteral(", "));
}

// The file's name with its size, and the checksum of a full bank where one is asked for.
QString fileText(const Workspace& ws, const QString& path, bool withChecksum) {
    // Without a checksum the file is not opened; its size comes from the file system. A directory
    // of that name counts as missing.
    const QFileInfo info(path);
    if (!withChecksum) {
        if (!info.isFile())
            return ws.text(TextIndex::SummaryFileMissing).arg(info.fileName());
        return ws.text(TextIndex::SummaryFile).arg(info.fileName()).arg(info.size());
    }
    // The configuration's image, read beneath the handle of PROJECTS as every file of a configuration.
    const Result<std::optional<QByteArray>> bank = readWorkspaceFile(ws, path, ReadLimit::BankImage);
    // A read that failed and one that yielded no contents are shown alike, as a missing file.
    if (!bank || !*bank)
        return ws.text(TextIndex::SummaryFileMissing).arg(info.fileName());
    // The size and the checksum come from the same bytes, so they describe one state of the image.
    // An image that yields no checksum falls through to the line with the size alone.
    if (const std::optional<quint32> checksum = bankChecksumOf(**bank))
        return ws.text(TextIndex::SummaryFileWithChecksum)
            .arg(info.fileName())
            .arg((*bank)->size())
            .arg(bankChecksumText(*checksum));
    return ws.text(TextIndex::SummaryFile).arg(info.fileName()).arg((*bank)->size());
}

} // namespace

QList<SummaryLine> updateSummary(const Workspace& ws, UpdatePath path, const UpdaterCommand& command) {
    // The captions the commissioning sheet shows beside the same values.
    const int generation =
        path == UpdatePath::Ethernet ? TextIndex::GenerationWithDipSwitch : TextIndex::GenerationWithJumper;
    // The firmware is taken from position 0 of the command's files, where the command builders put
    // it; value(0) gives an empty path instead of failing when the list is empty.
    return {
        {ws.text(TextIndex::SheetConfiguration), ws.Project_Name},
        {ws.text(TextIndex::SheetGeneration), ws.text(generation)},
        {ws.text(TextIndex::SheetFirmware), fileText(ws, command.files.value(0), false)},
        {ws.text(TextIndex::SheetImage), fileText(ws, ws.bankFile(), true)},
        {ws.text(TextIndex::SummaryTarget), command.target},
        {ws.text(TextIndex::SummaryOptions), optionsText(ws, command.options)},
    };
}

std::optional<BankAddress> imageGateway(const Workspace& ws) {
    const Result<std::optional<QByteArray>> bank = readWorkspaceFile(ws, ws.bankFile(), ReadLimit::BankImage);
    if (!bank || !*bank)
        return std::nullopt;
    return bankAddressOf(**bank);
}

// The target itself tells the two kinds of update apart: a port name does not parse as an IPv4
// address, so a serial update ends here. The addresses are then compared as text.
std::optional<QString> addressToCheck(const std::optional<BankAddress>& gateway, const UpdaterCommand& command) {
    if (!parseIPv4(command.target))
        return std::nullopt;
    if (!gateway || gateway->ipAddress == command.target)
        return std::nullopt;
    return gateway->ipAddress;
}

// The search stops at the first gap in list order, so when firmware and image are both missing,
// the firmware is named.
std::optional<QString> missingUpdaterFile(const UpdaterCommand& command) {
    for (const QString& file : command.files) {
        if (!QFileInfo(file).isFile())
            return file;
    }
    return std::nullopt;
}

Failure missingFileRefusal(const Workspace& ws, const QString& file) {
    return refusal(ws.text(TextIndex::NamedFileMissing).arg(QDir::toNativeSeparators(file)));
}
