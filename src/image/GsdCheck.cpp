/*
 * Checks the text of a GSD file in one pass over its lines and then compares totals. The pass
 * collects the modules in file order and the other keywords in a table; only afterwards are
 * mandatory keywords, module count and byte sums compared, since these may stand anywhere in the
 * file. The first violation ends the check with a translated failure. checkGsdFile only adds the
 * bounded read in front.
 */
#include "image/GsdCheck.h"

#include "base/BoundedRead.h"
#include "base/IntText.h"
#include "lang/TextIndex.h"
#include "workspace/Workspace.h"

#include <QHash>

namespace {

// The keywords without which a master's tool cannot use the description of a modular slave.
const char* const MandatoryKeywords[] = {
    "GSD_Revision",   "Vendor_Name",   "Model_Name",       "Revision",         "Ident_Number",
    "Protocol_Ident", "Station_Type",  "Hardware_Release", "Software_Release", "Modular_Station",
    "Max_Module",     "Max_Input_Len", "Max_Output_Len",   "Max_Data_Len",
};

// The identifier bytes of this gateway's modules: input or output, the length in the next byte.
constexpr int InputIdentifier = 0x42;
constexpr int OutputIdentifier = 0x82;

Failure found(const Workspace& ws, const QString& what) {
    return ioFailure(ws.text(TextIndex::GsdCheckFailed).arg(what));
}

// The module of a "Module=" line's value ("DI  (PORT1)    " 0x42,0x3F,0x00,0x01), or nothing when
// it is not one of this gateway's.
std::optional<GsdModule> moduleOf(const QString& value, int number) {
    // The last quote ends the name, so commas inside the name do not disturb the split below. A
    // lone quote gives closing 0 and is refused.
    const qsizetype closing = value.lastIndexOf(QLatin1Char('"'));
    if (!value.startsWith(QLatin1Char('"')) || closing <= 0)
        return std::nullopt;
    const QStringList bytes = value.mid(closing + 1).trimmed().split(QLatin1Char(','));
    if (bytes.size() < 2)
        return std::nullopt;
    const int identifier = intTextOr(bytes.at(0).trimmed(), -1);
    const int length = intTextOr(bytes.at(1).trimmed(), -1);
    // The length byte holds the byte count less one: 0x3F is 63 and stands for 64 bytes, 0x00 for
    // one. The fallback -1 fails both tests.
    if ((identifier != InputIdentifier && identifier != OutputIdentifier) || length < 0 || length > 63)
        return std::nullopt;
    return GsdModule{number, identifier == InputIdentifier, length + 1};
}

} // namespace

Result<GsdSummary> checkGsdText(const Workspace& ws, const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes.at(i)) > 0x7F)
            return found(ws, ws.text(TextIndex::GsdNotAscii).arg(i));
    }

    // Keywords are compared without regard to case, as the tools read them.
    QHash<QString, QString> keywords;
    GsdSummary summary;
    int lineNumber = 0;
    for (qsizetype start = 0; start < bytes.size();) {
        ++lineNumber;
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype cr = bytes.indexOf('\r', start);
        // The first CR from start must stand directly before the LF, so a stray CR inside a line
        // fails too, as does a last line without LF. The test for end == start matters at offset
        // 0: with no CR in the file, cr and end - 1 would both be -1 and match.
        if (end < 0 || end == start || cr != end - 1)
            return found(ws, ws.text(TextIndex::GsdLineEnd).arg(lineNumber));
        const QString line = QString::fromLatin1(bytes.mid(start, end - 1 - start));
        start = end + 1;

        if (line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString keyword = (equals < 0 ? line : line.left(equals)).trimmed().toLower();
        const QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        if (keyword == QLatin1String("module")) {
            // The number comes from the position among the module lines; the number line that
            // follows each one in the file is not compared.
            const std::optional<GsdModule> module = moduleOf(value, int(summary.modules.size()) + 1);
            if (!module)
                return found(ws, ws.text(TextIndex::GsdModuleUnknown).arg(lineNumber));
            summary.modules.append(*module);
        } else if (!keyword.isEmpty() && !keywords.contains(keyword)) {
            // The first occurrence of a keyword counts; later ones are ignored.
            keywords.insert(keyword, value);
        }
    }

    for (const char* keyword : MandatoryKeywords) {
        if (!keywords.contains(QString::fromLatin1(keyword).toLower()))
            return found(ws, ws.text(TextIndex::GsdKeywordMissing).arg(QLatin1String(keyword)));
    }
    // An unreadable value becomes -1, which even an empty module list exceeds.
    const int maxModule = intTextOr(keywords.value(QStringLiteral("max_module")), -1);
    if (summary.modules.size() > maxModule)
        return found(ws, ws.text(TextIndex::GsdTooManyModules).arg(summary.modules.size()).arg(maxModule));

    summary.byteIn = intTextOr(keywords.value(QStringLiteral("max_input_len")), -1);
    summary.byteOut = intTextOr(keywords.value(QStringLiteral("max_output_len")), -1);
    int moduleIn = 0;
    int moduleOut = 0;
    for (const GsdModule& module : summary.modules)
        (module.input ? moduleIn : moduleOut) += module.bytes;
    // The sums are never negative, so a length that fell back to -1 cannot match.
    if (moduleIn != summary.byteIn || moduleOut != summary.byteOut)
        return found(
            ws,
            ws.text(TextIndex::GsdLengthsDiffer).arg(moduleIn).arg(moduleOut).arg(summary.byteIn).arg(summary.byteOut));
    return summary;
}

Result<GsdSummary> checkGsdFile(const Workspace& ws, const QString& path) {
    const Result<QByteArray> bytes = readBoundedFile(path, ReadLimit::GsdFile);
    if (!bytes)
        return bytes.failure();
    return checkGsdText(ws, *bytes);
}
