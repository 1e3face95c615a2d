/*
 * Shows, changes and checks the parameters of one configuration. The three commands read through
 * loadParameters, so they work on the values the dialog would show rather than on the stored ones.
 * In runSet and runCheck a rule reported by firstFailingRule refuses the command, while
 * plausibilityWarnings are printed and leave the exit status alone.
 */
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/TextIndex.h"
#include "params/GeneralParameters.h"
#include "params/ParGenRules.h"
#include "params/Plausibility.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QFileInfo>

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
    // The form printed is the one runSet takes as its arguments.
    for (const auto& [name, value] : parGenElements(*parameters))
        context.out << name << QLatin1Char('=') << value << Qt::endl;
    return Exit::Done;
}

int runSet(CliContext& context, const CliArguments& arguments) {
    // Every assignment is checked before anything is read or written.
    QList<QPair<QString, QString>> assignments;
    for (const QString& argument : arguments.values("Element=value")) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // "=5" gives 0 and a word without "=" gives -1; both lack a name. Only the first "="
        // splits, so "A=b=c" pairs A with "b=c", and "A=" passes on an empty value.
        if (equals <= 0)
            return context.usageError(QStringLiteral("%1 is not Element=value").arg(argument));
        assignments.append({argument.left(equals), argument.mid(equals + 1)});
    }
    // Thrown away after the loop: it serves only to have setParGenElement judge each name and
    // value.
    General_Parameters probe;
    for (const auto& [name, value] : assignments) {
        const QString problem = setParGenElement(probe, name, value);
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
    // All assignments are made before the rules are checked, so values that fit only together can
    // change in one command.
    for (const auto& [name, value] : assignments)
        setParGenElement(parameters, name, value);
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
    // Asked before loading, so a missing file gets its own refusal whatever reading it would give.
    if (!QFileInfo::exists(context.ws.File_ParGen))
        return context.refuse(TextIndex::NoParameters);
    const Result<General_Parameters> parameters = loadParameters(context);
    if (!parameters)
        return context.fail(parameters.failure());
    // Printed before the rules are checked, so the warnings appear even when the command is then
    // refused.
    for (const int warning : plausibilityWarnings(*parameters))
        context.out << context.ws.text(warning) << Qt::endl;
    if (const std::optional<int> failed = firstFailingRule(*parameters))
        return context.refuse(*failed);
    return Exit::Done;
}
