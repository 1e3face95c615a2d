#include "shell/ConfigurationTransfer.h"
#include "base/ShownValue.h"

#include "base/BoundedRead.h"
#include "base/IntText.h"
#include "base/Product.h"
#include "base/SaveFile.h"
#include "base/XmlReading.h"
#include "lang/TextIndex.h"
#include "params/ParGenRules.h"
#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>
#include <QFileInfo>

#include <QXmlStreamWriter>

#include <functional>

namespace ConfigurationTransfer {

namespace {

// exportDocument writes these element names and readExport looks for the same ones, so changing
// one makes the exports already written unreadable.
const QString RootName = QStringLiteral("FabricatorConfiguration");
const QString FormatName = QStringLiteral("Format");
const QString GatewayName = QStringLiteral("Gateway");
const QString VersionName = QStringLiteral("ConfiguratorVersion");
const QString ExportedName = QStringLiteral("Exported");
const QString NameName = QStringLiteral("Name");
const QString ParametersName = QStringLiteral("GeneralParameter");

const QString ParGenFile = QStringLiteral("ParGen.xml");
const QString BinDir = QStringLiteral("bin");
const QString BankFile = QStringLiteral("bank.bin");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The fallback text serves the later call in buildInPlace, where the entry exists although
// newNameRefusal may find nothing against the name.
Failure nameRefusal(const Workspace& ws, const QString& name) {
    return refusal(ws.text(Configurations::newNameRefusal(ws.Projects_Dir, name).value_or(TextIndex::NameNotValid)));
}

// Builds a new configuration in a hidden entry of PROJECTS with fill, then renames it to name. On any
// failure the entry is removed again. Every step goes beneath the handle of PROJECTS.
Result<QString> buildInPlace(const Workspace& ws, const QString& name,
                             const std::function<Result<void>(const DirHandle& dir)>& fill) {
    if (Configurations::newNameRefusal(ws.Projects_Dir, name))
        return nameRefusal(ws, name);
    const WorkspaceLock writer(ws);
    if (!writer.taken())
        return writer.taken().failure();
    const Result<DirHandle> projects = DirHandle::openProjects(ws);
    if (!projects)
        return projects.failure();
    const QString building = Configurations::workEntryName(QStringLiteral("building"));
    if (const Result<void> made = projects->makeDir(building); !made)
        return ioFailure(ws.text(TextIndex::CannotMakeDirectory).arg(shown(projects->pathOf(building))));
    Result<void> filled;
    {
        const Result<DirHandle> dir = projects->openDir(building);
        filled = dir ? fill(*dir) : Result<void>(dir.failure());
    }
    if (filled) {
        // A rename would replace an empty directory of that name.
        if (projects->kind(name) != DirHandle::Kind::Missing)
            filled = nameRefusal(ws, name);
        else if (!projects->rename(building, name))
            filled = ioFailure(ws.text(TextIndex::CannotMakeDirectory).arg(shown(ws.projectPath(name))));
        // What another program put in place of the entry meanwhile is no configuration: it goes, as a
        // link and never followed.
        else if (projects->kind(name) != DirHandle::Kind::Dir) {
            (void)projects->removeTree(name);
            return ioFailure(ws.text(TextIndex::CannotMakeDirectory).arg(shown(ws.projectPath(name))));
        }
    }
    if (!filled) {
        (void)projects->removeTree(building);
        return filled.failure();
    }
    return ws.projectPath(name);
}

// The one child element called name, or the failure that says it is missing or repeated.
Result<XmlReading::Node> onlyChild(const Workspace& ws, const QString& file, const XmlReading::Node& parent,
                                   const QString& name) {
    // Counting first tells the two failures apart: 0 gives the text for a missing element, 2 or
    // more the one for a repeated element, and neither is settled by silently taking the first.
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

// Names the file, the element and the value, the value by way of shownValue because it comes from
// a file the user chose.
Failure valueNotValid(const Workspace& ws, const QString& file, const QString& element, const QString& value) {
    return ioFailure(ws.text(TextIndex::ExportValueNotValid).arg(shown(file), element, shownValue(value)));
}

} // namespace

Result<QString> copy(const Workspace& ws, const QString& source, const QString& name) {
    if (!Configurations::isConfiguration(ws.Projects_Dir, source))
        return refusal(ws.text(TextIndex::ProjectNotValid));
    // Runs inside buildInPlace with the lock held; dir is the hidden entry, not yet the directory
    // called name. Any failure returned here has that entry removed.
    return buildInPlace(ws, name, [&](const DirHandle& dir) -> Result<void> {
        // fill receives only the handle of the new directory, so the source is reached through a
        // second handle of PROJECTS.
        const Result<DirHandle> projects = DirHandle::openProjects(ws);
        if (!projects)
            return projects.failure();
        const Result<DirHandle> from = projects->openDir(source);
        if (!from)
            return from.failure();
        // The parameters and the image are the configuration; anything else beside them (the log of
        // its updates, what was remembered about one device) stays with the original.
        if (from->kind(ParGenFile) == DirHandle::Kind::File) {
            const Result<QByteArray> bytes = from->readFile(ParGenFile, ReadLimit::XmlFile);
            if (!bytes)
                return bytes.failure();
            if (Result<void> saved = dir.saveFile(ParGenFile, *bytes); !saved)
                return saved;
        }
        // Every configuration has its bin, as a new one gets it.
        if (Result<void> made = dir.makeDir(BinDir); !made)
            return made;
        // A source without a bin, or below without an image in it, is no failure: the copy then
        // has an empty bin.
        if (from->kind(BinDir) != DirHandle::Kind::Dir)
            return succeeded();
        const Result<DirHandle> fromBin = from->openDir(BinDir);
        if (!fromBin)
            return fromBin.failure();
        if (fromBin->kind(BankFile) != DirHandle::Kind::File)
            return succeeded();
        const Result<QByteArray> bank = fromBin->readFile(BankFile, ReadLimit::ConfigurationFile);
        if (!bank)
            return bank.failure();
        const Result<DirHandle> bin = dir.openDir(BinDir);
        if (!bin)
            return bin.failure();
        return bin->saveFile(BankFile, *bank);
    });
}

// Builds the whole document in memory and touches no file. The header elements come first, then
// the parameters in the order of parGenElements, the list readExport also goes by, so that both
// sides agree on the elements.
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
    // In UTC, so the text ends in Z and does not depend on the time zone of the computer.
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
    // Added by hand, so that the last line of the file is a complete one.
    bytes.append('\n');
    return bytes;
}

QString exportFileName(const QString& chosen) {
    // Only a name without a suffix gets one: "plant" becomes "plant.xml", while "plant.txt" stays,
    // and so does "plant.v2", whose suffix is "v2".
    if (QFileInfo(chosen).suffix().isEmpty())
        return chosen + QStringLiteral(".xml");
    return chosen;
}

Result<QString> exportTo(const Workspace& ws, const QString& name, const QString& chosen, const QDateTime& when,
                         AtLink atLink) {
    if (!Configurations::isConfiguration(ws.Projects_Dir, name))
        return refusal(ws.text(TextIndex::ProjectNotValid));
    Workspace opened = ws;
    Configurations::open(opened, name);
    const Result<General_Parameters> stored = Read_ParGen_File(opened, opened.File_ParGen);
    if (!stored)
        return stored.failure();
    const QByteArray document = exportDocument({name, asShownByDialog(*stored)}, when);
    const QString file = exportFileName(chosen);
    if (Result<void> saved = saveNamedFile(file, document, atLink); !saved)
        return saved.failure();
    return file;
}

// Checks from the outside in and stops at the first failure: root, format, gateway, the
// descriptive elements, name, parameters. Elements it does not ask for pass unnoticed. It changes
// nothing in the workspace.
Result<Exported> readExport(const Workspace& ws, const QString& file) {
    const Result<XmlReading> reading = XmlReading::loadFile(file, ReadLimit::XmlFile);
    if (!reading)
        return reading.failure();
    const XmlReading::Node root = reading->root();
    if (!XmlReading::hasName(root, RootName))
        return ioFailure(ws.text(TextIndex::NotAnExport).arg(shown(file)));

    // Read before the other elements, so that a file of a newer format is reported as too new and
    // not as lacking something this format expects.
    const Result<QString> formatText = onlyChildText(ws, file, root, FormatName);
    if (!formatText)
        return formatText.failure();
    // Accepts 1 to ExportFormat. Text that is no number, or "0", is an invalid value; ExportFormat
    // + 1 is a valid number but too new.
    const std::optional<int> format = parseIntText(*formatText);
    if (!format || *format < 1)
        return valueNotValid(ws, file, FormatName, *formatText);
    if (*format > ExportFormat)
        return ioFailure(ws.text(TextIndex::ExportFormatTooNew).arg(shown(file), shownValue(*formatText)));

    const Result<QString> gateway = onlyChildText(ws, file, root, GatewayName);
    if (!gateway)
        return gateway.failure();
    if (*gateway != Product::SoftwareCode)
        return ioFailure(ws.text(TextIndex::ExportOfOtherGateway).arg(shown(file), shownValue(*gateway)));
    // These must be there exactly once, but their values are neither checked nor kept.
    for (const QString& described : {VersionName, ExportedName}) {
        if (const Result<QString> text = onlyChildText(ws, file, root, described); !text)
            return text.failure();
    }

    Exported exported;
    const Result<QString> name = onlyChildText(ws, file, root, NameName);
    if (!name)
        return name.failure();
    // Taken as it stands. Whether a configuration may bear a name is tested in buildInPlace, on
    // the name handed to importAs.
    exported.name = *name;
    const Result<XmlReading::Node> parameters = onlyChild(ws, file, root, ParametersName);
    if (!parameters)
        return parameters.failure();
    // The default parameters serve only to list the element names. Each must occur once, so no
    // parameter can keep its default unnoticed.
    for (const auto& [element, unused] : parGenElements(exported.parameters)) {
        const Result<QString> value = onlyChildText(ws, file, *parameters, element);
        if (!value)
            return value.failure();
        // An empty result means the value was taken. The rules of firstFailingRule are not applied
        // here but in importAs.
        if (!setParGenElement(exported.parameters, element, *value).isEmpty())
            return valueNotValid(ws, file, element, *value);
    }
    return exported;
}

Result<QString> importAs(const Workspace& ws, const Exported& configuration, const QString& name) {
    // Tested before anything is made on disk. The number returned is the index of the text that
    // explains the broken rule.
    if (const std::optional<int> failed = firstFailingRule(configuration.parameters))
        return refusal(ws.text(*failed));
    // An export carries no image, so the new configuration starts with an empty bin. The name used
    // is the argument, not configuration.name.
    return buildInPlace(ws, name, [&](const DirHandle& dir) -> Result<void> {
        if (Result<void> made = dir.makeDir(BinDir); !made)
            return made;
        return dir.saveFile(ParGenFile, parGenDocument(configuration.parameters));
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
    const Result<DirHandle> projects = DirHandle::openProjects(ws);
    if (!projects)
        return projects.failure();
    // One rename takes the whole configuration out of PROJECTS: it is either still there, complete, or
    // gone. What the removal after it cannot remove is a hidden leftover, removed at the next start.
    const QString trash = Configurations::workEntryName(QStringLiteral("trash"));
    QString reason;
    if (!projects->rename(name, trash, nullptr, &reason))
        return ioFailure(ws.text(TextIndex::CannotMoveAside).arg(shown(dir), reason));
    if (wasOpen)
        Configurations::open(ws, QString());
    // Removes links as entries and never descends through them, however deep the tree goes. What it
    // cannot remove stays a hidden leftover, which the next writer removes; this is no success.
    return projects->removeTree(trash);
}

} // namespace ConfigurationTransfer
