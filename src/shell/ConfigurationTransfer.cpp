#include "shell/ConfigurationTransfer.h"

#include "base/BoundedRead.h"
#include "base/IntText.h"
#include "base/Product.h"
#include "base/SaveFile.h"
#include "base/XmlReading.h"
#include "lang/TextIndex.h"
#include "params/ParGenRules.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>
#include <QFileInfo>

#include <QXmlStreamWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <functional>

namespace ConfigurationTransfer {

namespace {

const QString RootName = QStringLiteral("FabricatorConfiguration");
const QString FormatName = QStringLiteral("Format");
const QString GatewayName = QStringLiteral("Gateway");
const QString VersionName = QStringLiteral("ConfiguratorVersion");
const QString ExportedName = QStringLiteral("Exported");
const QString NameName = QStringLiteral("Name");
const QString ParametersName = QStringLiteral("GeneralParameter");

// Deeper directories than a configuration ever has are not copied.
constexpr int MaxCopyDepth = 8;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

Failure nameRefusal(const Workspace& ws, const QString& name) {
    return refusal(ws.text(Configurations::newNameRefusal(ws.Projects_Dir, name).value_or(TextIndex::NameNotValid)));
}

// Builds a new configuration in a hidden sibling directory with fill, then renames it to name. On any
// failure the sibling is removed again.
Result<QString> buildInPlace(const Workspace& ws, const QString& name,
                             const std::function<Result<void>(const QString& dir)>& fill) {
    if (Configurations::newNameRefusal(ws.Projects_Dir, name))
        return nameRefusal(ws, name);
    const WorkspaceLock writer(ws);
    if (!writer.taken())
        return writer.taken().failure();
    const QString building =
        ws.Projects_Dir + QLatin1Char('/') + Configurations::workEntryName(QStringLiteral("building"));
    if (!QDir().mkdir(building))
        return ioFailure(ws.text(TextIndex::CannotMakeDirectory).arg(shown(building)));
    Result<void> filled = fill(building);
    const QString target = ws.projectPath(name);
    if (filled) {
        // Another program may have taken the name meanwhile; a rename would replace an empty directory.
        const QFileInfo existing(target);
        if (existing.exists() || existing.isSymLink())
            filled = nameRefusal(ws, name);
        else if (!QDir().rename(building, target))
            filled = ioFailure(ws.text(TextIndex::CannotMakeDirectory).arg(shown(target)));
    }
    if (!filled) {
        QDir(building).removeRecursively();
        return filled.failure();
    }
    return target;
}

Result<void> makeDirectory(const Workspace& ws, const QString& dir) {
    if (!QDir().mkdir(dir))
        return ioFailure(ws.text(TextIndex::CannotMakeDirectory).arg(shown(dir)));
    return succeeded();
}

// Copies the regular files and directories below from into to; links and special files stay behind.
Result<void> copyTree(const Workspace& ws, const QString& from, const QString& to, int depth) {
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString copy = to + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (depth >= MaxCopyDepth)
                continue;
            if (Result<void> made = makeDirectory(ws, copy); !made)
                return made;
            if (Result<void> copied = copyTree(ws, entry.filePath(), copy, depth + 1); !copied)
                return copied;
        } else if (entry.isFile()) {
            const Result<QByteArray> bytes = readBoundedFile(entry.filePath(), ReadLimit::ConfigurationFile);
            if (!bytes)
                return bytes.failure();
            if (Result<void> saved = saveFileWhole(copy, *bytes); !saved)
                return saved;
        }
    }
    return succeeded();
}

// The one child element called name, or the failure that says it is missing or repeated.
Result<XmlReading::Node> onlyChild(const Workspace& ws, const QString& file, const XmlReading::Node& parent,
                                   const QString& name) {
    const int count = XmlReading::childCount(parent, name);
    if (count == 1)
        return XmlReading::childElement(parent, name);
    return ioFailure(ws.text(count == 0 ? TextIndex::ExportElementMissing : TextIndex::ExportElementRepeated)
                         .arg(shown(file), name));
}

Result<QString> onlyChildText(const Workspace& ws, const QString& file, const XmlReading::Node& parent,
                              const QString& name) {
    const Result<XmlReading::Node> node = onlyChild(ws, file, parent, name);
    if (!node)
        return node.failure();
    return XmlReading::text(*node);
}

Failure valueNotValid(const Workspace& ws, const QString& file, const QString& element, const QString& value) {
    return ioFailure(ws.text(TextIndex::ExportValueNotValid).arg(shown(file), element, value));
}

} // namespace

Result<QString> copy(const Workspace& ws, const QString& source, const QString& name) {
    if (!Configurations::isConfiguration(ws.Projects_Dir, source))
        return refusal(ws.text(TextIndex::ProjectNotValid));
    const QString from = ws.projectPath(source);
    return buildInPlace(ws, name, [&](const QString& dir) -> Result<void> {
        // The parameters and the image are the configuration; anything else beside them (such as
        // what was remembered about one device) stays with the original.
        const QFileInfo parGen(from + QStringLiteral("/ParGen.xml"));
        if (parGen.isFile() && !parGen.isSymLink()) {
            const Result<QByteArray> bytes = readBoundedFile(parGen.filePath(), ReadLimit::XmlFile);
            if (!bytes)
                return bytes.failure();
            if (Result<void> saved = saveFileWhole(dir + QStringLiteral("/ParGen.xml"), *bytes); !saved)
                return saved;
        }
        // Every configuration has its bin, as a new one gets it.
        if (Result<void> made = makeDirectory(ws, dir + QStringLiteral("/bin")); !made)
            return made;
        const QFileInfo bin(from + QStringLiteral("/bin"));
        if (bin.isDir() && !bin.isSymLink())
            return copyTree(ws, bin.filePath(), dir + QStringLiteral("/bin"), 1);
        return succeeded();
    });
}

QByteArray exportDocument(const Exported& configuration, const QDateTime& when) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    // No declaration: the reading convention takes the first node as the root.
    xml.writeStartElement(RootName);
    xml.writeTextElement(FormatName, QString::number(ExportFormat));
    xml.writeTextElement(GatewayName, Product::SoftwareCode);
    xml.writeTextElement(VersionName, Product::Version);
    xml.writeTextElement(ExportedName, when.toUTC().toString(Qt::ISODate));
    xml.writeTextElement(NameName, configuration.name);
    xml.writeStartElement(ParametersName);
    for (const auto& [element, value] : parGenElements(configuration.parameters))
        xml.writeTextElement(element, value);
    xml.writeEndElement();
    xml.writeEndElement();
    // The writer starts its first line with a line break of its own.
    if (bytes.startsWith('\n'))
        bytes.remove(0, 1);
    bytes.append('\n');
    return bytes;
}

QString exportFileName(const QString& chosen) {
    if (QFileInfo(chosen).suffix().isEmpty())
        return chosen + QStringLiteral(".xml");
    return chosen;
}

Result<QString> exportTo(const Workspace& ws, const QString& name, const QString& chosen, const QDateTime& when) {
    if (!Configurations::isConfiguration(ws.Projects_Dir, name))
        return refusal(ws.text(TextIndex::ProjectNotValid));
    Workspace opened = ws;
    Configurations::open(opened, name);
    const Result<General_Parameters> stored = Read_ParGen_File(opened.File_ParGen);
    if (!stored)
        return stored.failure();
    const QByteArray document = exportDocument({name, asShownByDialog(*stored)}, when);
    const QString file = exportFileName(chosen);
    if (Result<void> saved = saveFileWhole(file, document, AtLink::ReplaceTarget); !saved)
        return saved.failure();
    return file;
}

Result<Exported> readExport(const Workspace& ws, const QString& file) {
    const Result<XmlReading> reading = XmlReading::loadFile(file, ReadLimit::XmlFile);
    if (!reading)
        return reading.failure();
    const XmlReading::Node root = reading->root();
    if (!XmlReading::hasName(root, RootName))
        return ioFailure(ws.text(TextIndex::NotAnExport).arg(shown(file)));

    const Result<QString> formatText = onlyChildText(ws, file, root, FormatName);
    if (!formatText)
        return formatText.failure();
    const std::optional<int> format = parseIntText(*formatText);
    if (!format || *format < 1)
        return valueNotValid(ws, file, FormatName, *formatText);
    if (*format > ExportFormat)
        return ioFailure(ws.text(TextIndex::ExportFormatTooNew).arg(shown(file), *formatText));

    const Result<QString> gateway = onlyChildText(ws, file, root, GatewayName);
    if (!gateway)
        return gateway.failure();
    if (*gateway != Product::SoftwareCode)
        return ioFailure(ws.text(TextIndex::ExportOfOtherGateway).arg(shown(file), *gateway));
    for (const QString& described : {VersionName, ExportedName}) {
        if (const Result<QString> text = onlyChildText(ws, file, root, described); !text)
            return text.failure();
    }

    Exported exported;
    const Result<QString> name = onlyChildText(ws, file, root, NameName);
    if (!name)
        return name.failure();
    exported.name = *name;
    const Result<XmlReading::Node> parameters = onlyChild(ws, file, root, ParametersName);
    if (!parameters)
        return parameters.failure();
    for (const auto& [element, unused] : parGenElements(exported.parameters)) {
        const Result<QString> value = onlyChildText(ws, file, *parameters, element);
        if (!value)
            return value.failure();
        if (!setParGenElement(exported.parameters, element, *value).isEmpty())
            return valueNotValid(ws, file, element, *value);
    }
    return exported;
}

Result<QString> importAs(const Workspace& ws, const Exported& configuration, const QString& name) {
    if (const std::optional<int> failed = firstFailingRule(configuration.parameters))
        return refusal(ws.text(*failed));
    return buildInPlace(ws, name, [&](const QString& dir) -> Result<void> {
        if (Result<void> made = makeDirectory(ws, dir + QStringLiteral("/bin")); !made)
            return made;
        Workspace building = ws;
        building.Project_Dir = dir;
        building.Set_Files();
        return Write_ParGen_File(building.File_ParGen, configuration.parameters);
    });
}

Result<void> remove(Workspace& ws, const QString& name) {
    if (!Configurations::isConfiguration(ws.Projects_Dir, name))
        return refusal(ws.text(TextIndex::ProjectNotValid));
    const WorkspaceLock writer(ws);
    if (!writer.taken())
        return writer.taken().failure();
    // Another program may have deleted it while this one waited.
    if (!Configurations::isConfiguration(ws.Projects_Dir, name))
        return refusal(ws.text(TextIndex::ProjectNotValid));
    const QString dir = ws.projectPath(name);
    const bool wasOpen =
        ws.isProjectOpen() && QFileInfo(ws.Project_Dir).canonicalFilePath() == QFileInfo(dir).canonicalFilePath();
    // One rename takes the whole configuration out of PROJECTS: it is either still there, complete, or
    // gone. What the removal after it cannot remove is a hidden leftover, removed at the next start.
    const QString trash = ws.Projects_Dir + QLatin1Char('/') + Configurations::workEntryName(QStringLiteral("trash"));
#ifdef Q_OS_WIN
    if (!QDir().rename(dir, trash))
        return ioFailure(ws.text(TextIndex::CannotMoveAside).arg(shown(dir), QStringLiteral("access denied")));
#else
    if (::rename(QFile::encodeName(dir).constData(), QFile::encodeName(trash).constData()) != 0)
        return ioFailure(
            ws.text(TextIndex::CannotMoveAside).arg(shown(dir), QString::fromLocal8Bit(std::strerror(errno))));
#endif
    if (wasOpen)
        Configurations::open(ws, QString());
    const QFileInfo moved(trash);
    // Removes links as entries and never descends through them.
    if (moved.isSymLink() || !moved.isDir())
        QFile::remove(trash);
    else
        QDir(trash).removeRecursively();
    return succeeded();
}

} // namespace ConfigurationTransfer
