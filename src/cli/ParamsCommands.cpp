#include "base/IntText.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/TextIndex.h"
#include "params/GeneralParameters.h"
#include "params/ParGenRules.h"
#include "params/Plausibility.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// The parameters as the Set Communication dialog loads them.
Result<General_Parameters> loadParameters(const CliContext& context) {
    Result<General_Parameters> stored = Read_ParGen_File(context.ws, context.ws.File_ParGen);
    if (!stored)
        return stored;
    return asShownByDialog(*stored);
}

} // namespace

int runShow(CliContext& context, const CliArguments& arguments) {
    if (!context.openConfiguration(arguments.value("NAME")))
        return context.refuseConfiguration();
    const Result<General_Parameters> parameters = loadParameters(context);
    if (!parameters)
        return context.fail(parameters.failure());
    // With --values, the number each text stands for, by the rule every stored number is read with.
    const bool numbers = arguments.has("--values");
    if (arguments.has("--json")) {
        QJsonArray elements;
        for (const auto& [name, value] : parGenElements(*parameters)) {
            QJsonObject element{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
            if (numbers) {
                const std::optional<int> number = parseIntText(value);
                element.insert(QStringLiteral("number"), number ? QJsonValue(*number) : QJsonValue());
            }
            elements.append(element);
        }
        context.printJson(
            {{QStringLiteral("configuration"), context.configuration}, {QStringLiteral("elements"), elements}});
        return Exit::Done;
    }
    for (const auto& [name, value] : parGenElements(*parameters)) {
        context.out << name << QLatin1Char('=') << value;
        if (numbers) {
            const std::optional<int> number = parseIntText(value);
            context.out << QStringLiteral(" (%1)").arg(number ? QString::number(*number)
                                                              : context.ws.text(TextIndex::NotANumber));
        }
        context.out << Qt::endl;
    }
    return Exit::Done;
}

int runSet(CliContext& context, const CliArguments& arguments) {
    // Every assignment is checked before anything is read or written.
    QList<QPair<QString, QString>> assignments;
    for (const QString& argument : arguments.values("Element=value")) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return context.usageError(CliProblem{TextIndex::NotAnAssignment, {{argument}}});
        assignments.append({argument.left(equals), argument.mid(equals + 1)});
    }
    General_Parameters probe;
    for (const auto& [name, value] : assignments) {
        const QString problem = setParGenElement(context.ws, probe, name, value);
        if (!problem.isEmpty())
            return context.usageError(problem);
    }

    if (!context.openConfiguration(arguments.value("NAME")))
        return context.refuseConfiguration();
    // Read, changed and written by one writer, so that no other program's change in between is lost.
    const WorkspaceLock writer(context.ws);
    if (!writer.taken())
        return context.fail(writer.taken().failure());
    const Result<General_Parameters> loaded = loadParameters(context);
    if (!loaded)
        return context.fail(loaded.failure());
    General_Parameters parameters = *loaded;
    for (const auto& [name, value] : assignments)
        setParGenElement(context.ws, parameters, name, value);
    if (const std::optional<int> failed = firstFailingRule(parameters))
        return context.refuse(*failed);
    if (const Result<void> saved = Write_ParGen_File(context.ws, parameters); !saved)
        return context.fail(saved.failure());
    for (const int warning : plausibilityWarnings(parameters))
        context.err << "warning: " << context.ws.text(warning) << Qt::endl;
    return Exit::Done;
}

int runCheck(CliContext& context, const CliArguments& arguments) {
    if (!context.openConfiguration(arguments.value("NAME")))
        return context.refuseConfiguration();
    if (!QFileInfo::exists(context.ws.File_ParGen))
        return context.refuse(TextIndex::ParametersFirst);
    const Result<General_Parameters> parameters = loadParameters(context);
    if (!parameters)
        return context.fail(parameters.failure());
    QStringList warnings;
    for (const int warning : plausibilityWarnings(*parameters))
        warnings.append(context.ws.text(warning));
    if (arguments.has("--json")) {
        context.printJson({{QStringLiteral("configuration"), context.configuration},
                           {QStringLiteral("warnings"), QJsonArray::fromStringList(warnings)}});
    } else {
        for (const QString& warning : warnings)
            context.out << warning << Qt::endl;
    }
    if (const std::optional<int> failed = firstFailingRule(*parameters))
        return context.refuse(*failed);
    return Exit::Done;
}
