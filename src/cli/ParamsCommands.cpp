#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/TextIndex.h"
#include "params/GeneralParameters.h"
#include "params/ParGenRules.h"
#include "params/Plausibility.h"
#include "workspace/Workspace.h"

#include <QFileInfo>

namespace {

const QString ShowUsage = QStringLiteral("usage: fabricator-cli show NAME");
const QString SetUsage = QStringLiteral("usage: fabricator-cli set NAME Element=value ...");
const QString CheckUsage = QStringLiteral("usage: fabricator-cli check NAME");

// The parameters as the Set Communication dialog loads them.
Result<General_Parameters> loadParameters(const CliContext& context) {
    Result<General_Parameters> stored = Read_ParGen_File(context.ws.File_ParGen);
    if (!stored)
        return stored;
    return asShownByDialog(*stored);
}

} // namespace

int runShow(CliContext& context, const QStringList& arguments) {
    if (arguments.size() != 1)
        return context.usageError(QStringLiteral("show needs the name of one configuration"), ShowUsage);
    if (!context.openConfiguration(arguments.first()))
        return context.refuse(TextIndex::ProjectNotValid);
    const Result<General_Parameters> parameters = loadParameters(context);
    if (!parameters)
        return context.fail(Exit::IoError, parameters.error());
    for (const auto& [name, value] : parGenElements(*parameters))
        context.out << name << QLatin1Char('=') << value << Qt::endl;
    return Exit::Done;
}

int runSet(CliContext& context, const QStringList& arguments) {
    if (arguments.isEmpty())
        return context.usageError(QStringLiteral("set needs the name of a configuration"), SetUsage);
    // Every assignment is checked before anything is read or written.
    QList<QPair<QString, QString>> assignments;
    for (const QString& argument : arguments.mid(1)) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return context.usageError(QStringLiteral("%1 is not Element=value").arg(argument), SetUsage);
        assignments.append({argument.left(equals), argument.mid(equals + 1)});
    }
    General_Parameters probe;
    for (const auto& [name, value] : assignments) {
        const QString problem = setParGenElement(probe, name, value);
        if (!problem.isEmpty())
            return context.usageError(problem, SetUsage);
    }

    if (!context.openConfiguration(arguments.first()))
        return context.refuse(TextIndex::ProjectNotValid);
    const Result<General_Parameters> loaded = loadParameters(context);
    if (!loaded)
        return context.fail(Exit::IoError, loaded.error());
    General_Parameters parameters = *loaded;
    for (const auto& [name, value] : assignments)
        setParGenElement(parameters, name, value);
    if (const std::optional<int> failed = firstFailingRule(parameters))
        return context.refuse(*failed);
    if (const Result<void> saved = Write_ParGen_File(context.ws.File_ParGen, parameters); !saved)
        return context.fail(Exit::IoError, saved.error());
    for (const int warning : plausibilityWarnings(parameters))
        context.err << "warning: " << context.ws.text(warning) << Qt::endl;
    return Exit::Done;
}

int runCheck(CliContext& context, const QStringList& arguments) {
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
        return context.usageError(QStringLiteral("check needs the name of one configuration"), CheckUsage);
    if (!context.openConfiguration(arguments.first()))
        return context.refuse(TextIndex::ProjectNotValid);
    if (!QFileInfo::exists(context.ws.File_ParGen))
        return context.refuse(TextIndex::NoParameters);
    const Result<General_Parameters> parameters = loadParameters(context);
    if (!parameters)
        return context.fail(Exit::IoError, parameters.error());
    for (const int warning : plausibilityWarnings(*parameters))
        context.out << context.ws.text(warning) << Qt::endl;
    if (const std::optional<int> failed = firstFailingRule(*parameters))
        return context.refuse(*failed);
    return Exit::Done;
}
