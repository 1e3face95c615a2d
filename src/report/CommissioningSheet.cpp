/*
 * Collects what a commissioning sheet shows into a CommissioningSheet without any layout, and
 * saves one through a renderer. commissioningSheet first runs the steps that can fail (parameters,
 * update path, byte counts, bank image) and returns at the first failure, so a sheet is never half
 * filled. The helpers then turn stored codes and values into display text, and match plausibility
 * warnings to rows by the text index of the row's label. saveCommissioningSheet takes the finished
 * content, has it rendered in memory and only then writes a file.
 */
#include "report/CommissioningSheet.h"
#include "base/ShownValue.h"

#include "base/BoundedRead.h"
#include "base/Product.h"
#include "image/UProfibus_GSD.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "params/GeneralParameters.h"
#include "params/Plausibility.h"
#include "report/SheetRenderer.h"
#include "update/UpdateWorkflow.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"

#include <QFileInfo>

namespace {

// What a drop-down that selects no entry shows on the sheet.
const QString NoneChosen = QStringLiteral("-");

// Each part passes through shownValue before the dots are put in; parameterRow then passes the
// joined address through it once more.
QString address(const QString& a, const QString& b, const QString& c, const QString& d) {
    return QStringList{shownValue(a), shownValue(b), shownValue(c), shownValue(d)}.join(QLatin1Char('.'));
}

QString generationText(const Workspace& ws, int deviceType) {
    switch (deviceType) {
    case 0:
        return ws.text(TextIndex::GenerationWithJumper);
    case 1:
        return ws.text(TextIndex::GenerationWithDipSwitch);
    default:
        return NoneChosen;
    }
}

// The rows a warning concerns, by their labels' texts.
QList<int> rowsOfWarning(int warning) {
    // A warning without a case here is shown beside no row, yet it still brings up the note before
    // the signatures, which depends on the whole list. A new plausibility warning therefore needs
    // its case here. NoDataBytes names two rows and so appears twice on the sheet.
    switch (warning) {
    case TextIndex::MaskNotContiguous:
        return {TextIndex::SubnetMask};
    case TextIndex::IpIsNetworkAddress:
    case TextIndex::IpIsBroadcastAddress:
        return {TextIndex::IpAddress};
    case TextIndex::GatewayOutsideSubnet:
    case TextIndex::GatewayIsIp:
        return {TextIndex::Gateway};
    case TextIndex::NoDataBytes:
        return {TextIndex::BytesIn, TextIndex::BytesOut};
    default:
        return {};
    }
}

// The row of a parameter: its label's text, its value and the warnings that concern it.
SheetRow parameterRow(const Workspace& ws, const QList<int>& warnings, int label, const QString& value) {
    QStringList concerning;
    for (const int warning : warnings) {
        if (rowsOfWarning(warning).contains(label))
            concerning.append(ws.text(warning));
    }
    // Several warnings can meet in one row: an address reported both as IpIsNetworkAddress and as
    // IpIsBroadcastAddress would carry both texts, in the order of the list.
    return {ws.text(label), shownValue(value), joinedWarnings(concerning)};
}

QString protocolText(int protocol) {
    switch (protocol) {
    case 0:
        return QStringLiteral("TCP");
    case 1:
        return QStringLiteral("UDP");
    default:
        return NoneChosen;
    }
}

// bin/bank.bin as it lies; nothing when there is none yet.
Result<std::optional<SheetBank>> readBank(const Workspace& ws) {
    // Two layers: the Result tells whether reading worked, the optional inside it whether there is
    // a file.
    const Result<std::optional<QByteArray>> bytes = readWorkspaceFile(ws, ws.bankFile(), ReadLimit::BankImage);
    if (!bytes)
        return bytes.failure();
    // A missing image counts as success with an empty optional, so a sheet can be made before the
    // first build.
    if (!*bytes)
        return std::optional<SheetBank>();
    return std::optional<SheetBank>(SheetBank{(*bytes)->size(), bankChecksumOf(**bytes)});
}

QList<SheetRow> imageRows(const Workspace& ws, const std::optional<SheetBank>& bank) {
    // The empty value matters: the PDF layout sets such a row as a sentence across the whole
    // width.
    if (!bank)
        return {{ws.text(TextIndex::SheetImageNotBuilt), QString()}};
    QList<SheetRow> rows{{ws.text(TextIndex::SheetImageLength), QString::number(bank->length)}};
    if (bank->checksum) {
        // Decimal as the image command prints it, hexadecimal as a hex viewer shows the file.
        const QString hex = QStringLiteral("%1").arg(*bank->checksum, 8, 16, QLatin1Char('0')).toUpper();
        // The hexadecimal form is padded to eight digits and put in capitals before the prefix is
        // added, so the x stays small: 48879 gives 0x0000BEEF.
        rows.append({ws.text(TextIndex::SheetChecksum),
                     QStringLiteral("%1 (0x%2)").arg(bankChecksumText(*bank->checksum), hex)});
    }
    return rows;
}

} // namespace

Result<CommissioningSheet> commissioningSheet(const Workspace& ws, const QDateTime& made) {
    // Checked ahead of the read so that a configuration without parameters gets its own refusal
    // rather than a read failure.
    if (!QFileInfo::exists(ws.File_ParGen))
        return refusal(ws.text(TextIndex::SheetNoParameters));
    const Result<General_Parameters> stored = Read_ParGen_File(ws, ws.File_ParGen);
    if (!stored)
        return stored.failure();
    const General_Parameters p = asShownByDialog(*stored);
    const Result<UpdatePath> path = updatePathOf(ws);
    if (!path)
        return path.failure();
    // The same counts, and the same refusal of impossible ones, as the GSD file.
    if (const Result<void> counts = readGsdByteCounts(ws, ws.File_ParGen); !counts)
        return counts.failure();
    const Result<std::optional<SheetBank>> bank = readBank(ws);
    if (!bank)
        return bank.failure();

    CommissioningSheet sheet;
    sheet.title = ws.text(TextIndex::SheetTitle);
    sheet.configuration = ws.Project_Name;
    const QString firmware =
        *path == UpdatePath::Ethernet ? UpdaterFiles::EthernetFirmware : UpdaterFiles::SerialFirmware;
    // What is commissioned comes first: the gateway and its generation, which decides the rows below.
    sheet.sections.append({QString(),
                           {{ws.text(TextIndex::SheetModel), Product::ModelName},
                            {ws.text(TextIndex::SheetGeneration), generationText(ws, p.Device_Type)},
                            {ws.text(TextIndex::SheetConfiguration), ws.Project_Name},
                            {ws.text(TextIndex::SheetDateTime), made.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                            {ws.text(TextIndex::SheetVersion), Product::Version},
                            {ws.text(TextIndex::SheetFirmware), firmware}}});
    // A value that is unlikely to work must not be signed unnoticed.
    const QList<int> warnings = plausibilityWarnings(p);
    // Captures by reference, so it must not outlive this call.
    const auto row = [&](int label, const QString& value) { return parameterRow(ws, warnings, label, value); };
    QList<SheetRow> ethernet = {row(TextIndex::IpAddress, address(p.Eth_IP1, p.Eth_IP2, p.Eth_IP3, p.Eth_IP4)),
                                row(TextIndex::SubnetMask, address(p.Eth_SM1, p.Eth_SM2, p.Eth_SM3, p.Eth_SM4)),
                                row(TextIndex::Gateway, p.Eth_En_Gateway
                                                            ? address(p.Eth_GAT1, p.Eth_GAT2, p.Eth_GAT3, p.Eth_GAT4)
                                                            : ws.text(TextIndex::SheetGatewayNotUsed)),
                                row(TextIndex::Port, p.Eth_PORT)};
    // Only the generation with jumpers chooses its protocol, as Set Communication shows.
    if (p.Device_Type == 0)
        ethernet.append({ws.text(TextIndex::SheetProtocol), protocolText(p.Eth_PROTO)});
    sheet.sections.append({ws.text(TextIndex::Ethernet).trimmed(), ethernet});
    // The baud rate is a fixed text, not a stored parameter.
    sheet.sections.append(
        {ws.text(TextIndex::ProfibusSlave).trimmed(),
         {row(TextIndex::StationAddress, p.Profi_ID), row(TextIndex::Baudrate, ws.text(TextIndex::SheetBaudAutomatic)),
          row(TextIndex::BytesIn, p.Profi_NB_IN), row(TextIndex::BytesOut, p.Profi_NB_OUT)}});
    if (!warnings.isEmpty())
        sheet.warningsNote = ws.text(TextIndex::SheetWarningsNote);

    sheet.imageHeading = ws.text(TextIndex::SheetImage);
    // The raw bank and its formatted rows come from the same read, so they cannot disagree.
    sheet.bank = *bank;
    sheet.imageRows = imageRows(ws, *bank);

    sheet.modulesHeading = ws.text(TextIndex::SheetModules);
    // readGsdByteCounts above returns only success or failure; the counts themselves are taken
    // from GSD_Byte_IN and GSD_Byte_OUT, so that call has to stay ahead of this loop.
    for (const GsdModule& module : gsdModules(GSD_Byte_IN, GSD_Byte_OUT))
        sheet.modules.append({module.number, module.name(), module.configurationBytes()});
    // Chosen after the loop, because it depends on whether any module was added.
    sheet.modulesNote = ws.text(sheet.modules.isEmpty() ? TextIndex::SheetNoModules : TextIndex::SheetModulesOrder);
    // The order must match the cells the PDF layout writes for a module: slot, name, configuration
    // bytes.
    sheet.moduleColumns = {ws.text(TextIndex::SheetSlot), ws.text(TextIndex::SheetModule),
                           ws.text(TextIndex::SheetConfigurationBytes)};

    sheet.signatureRoles = {ws.text(TextIndex::SheetCommissionedBy), ws.text(TextIndex::SheetAcceptedBy)};
    sheet.signatureFields = {ws.text(TextIndex::SheetFullName), ws.text(TextIndex::SheetDate),
                             ws.text(TextIndex::SheetSignature)};
    // Carried along because the renderer receives only the sheet, not the workspace that holds the
    // texts.
    sheet.noFontText = ws.text(TextIndex::SheetNoFont);
    return sheet;
}

QString pdfFileName(const QString& chosen) {
    // "Line3.PDF" stays as it is, while "Line3.txt" becomes "Line3.txt.pdf": another extension is
    // kept, not replaced.
    if (chosen.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".pdf");
}

Result<QString> saveCommissioningSheet(const CommissioningSheet& sheet, const QString& chosen, AtLink atLink,
                                       SheetRenderer& renderer) {
    // Rendering comes before any file access, so a failed layout leaves an existing file at the
    // target untouched.
    const Result<QByteArray> pdf = renderer.render(sheet);
    if (!pdf)
        return pdf.failure();
    const QString path = pdfFileName(chosen);
    if (const Result<void> saved = saveNamedFile(path, *pdf, atLink); !saved)
        return saved.failure();
    // May differ from chosen by the added extension, so callers should report this path.
    return path;
}
