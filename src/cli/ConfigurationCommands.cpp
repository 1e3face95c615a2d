/*
 * Runs the commands that list, make, copy, export, import and delete configurations. The work is
 * done by Configurations and ConfigurationTransfer; a handler for a single configuration sets
 * context.configuration to the name concerned, and a failed result becomes the exit status of
 * context.fail. New, copy and import end in printMade, so their output has the same form.
 */
#include "base/FileNames.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "seams/Clock.h"
#include "shell/ConfigurationTransfer.h"
#include "workspace/Configurations.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A configuration made, as the result of new, copy and import.
int printMade(CliContext& context, const CliArguments& arguments, const QString& name, const QString& directory,
              const QJsonObject& more = {}) {
    // Plain output is the path alone; what more holds appears only in the JSON.
    if (!arguments.has("--json")) {
        context.out << CliContext::shownPath(directory) << Qt::endl;
        return Exit::Done;
    }
    QJsonObject document = more;
    // Inserted after more is copied in, so these two keys would replace the same keys there.
    document.insert(QStringLiteral("configuration"), name);
    document.insert(QStringLiteral("path"), CliContext::shownPath(directory));
    context.printJson(document);
    return Exit::Done;
}

} // namespace

int runList(CliContext& context, const CliArguments& arguments) {
    const Result<QStringList> names = Configurations::readList(context.ws.Projects_Dir);
    if (!names)
        return context.fail(names.failure());
    if (arguments.has("--json")) {
        context.printJson({{QStringLiteral("configurations"), QJsonArray::fromStringList(*names)}});
        return Exit::Done;
    }
    // Names pass through shownName in plain text only, and the one flush after the loop stands in
    // for a flush per line.
    for (const QString& name : *names)
        context.out << shownName(name) << '\n';
    context.out.flush();
    return Exit::Done;
}

int runNew(CliContext& context, const CliArguments& arguments) {
    const QString name = arguments.value("NAME");
    context.configuration = name;
    if (const Result<void> made = Configurations::create(context.ws, name); !made)
        return context.fail(made.failure());
    return printMade(context, arguments, name, context.ws.projectPath(name));
}

int runCopy(CliContext& context, const CliArguments& arguments) {
    const QString source = arguments.value("SOURCE");
    const QString copy = arguments.value("NEW");
    context.configuration = source;
    const Result<QString> made = ConfigurationTransfer::copy(context.ws, source, copy);
    if (!made) {
        // A refused name concerns the new configuration, a missing source the one to copy.
        if (Configurations::isConfiguration(context.ws.Projects_Dir, source))
            context.configuration = copy;
        return context.fail(made.failure());
    }
    return printMade(context, arguments, copy, *made, {{QStringLiteral("source"), source}});
}

int runExport(CliContext& context, const CliArguments& arguments) {
    const QString name = arguments.value("NAME");
    context.configuration = name;
    // The time comes from the seams, so a clock double can fix the one the export gets.
    const Result<QString> written = ConfigurationTransfer::exportTo(context.ws, name, arguments.value("FILE"),
                                                                    context.seams.clock.currentDateTime());
    if (!written)
        return context.fail(written.failure());
    if (arguments.has("--json"))
        context.printJson(
            {{QStringLiteral("configuration"), name}, {QStringLiteral("path"), CliContext::shownPath(*written)}});
    else
        context.out << CliContext::shownPath(*written) << Qt::endl;
    return Exit::Done;
}

int runImport(CliContext& context, const CliArguments& arguments) {
    // A given NAME is set before the file is read, so a read failure concerns it. Without one, the
    // name is known only once the export has been read, and context.configuration stays as it was
    // until then.
    const bool named = arguments.has("NAME");
    if (named)
        context.configuration = arguments.value("NAME");
    const Result<ConfigurationTransfer::Exported> exported =
        ConfigurationTransfer::readExport(context.ws, arguments.value("FILE"));
    if (!exported)
        return context.fail(exported.failure());
    // A given NAME wins over the one in the export: a file exported as A and imported with NAME B
    // becomes B.
    const QString name = named ? arguments.value("NAME") : exported->name;
    context.configuration = name;
    const Result<QString> made = ConfigurationTransfer::importAs(context.ws, *exported, name);
    if (!made)
        return context.fail(made.failure());
    return printMade(context, arguments, name, *made);
}

// The table makes --yes a must: without it the command does not run.
int runDelete(CliContext& context, const CliArguments& arguments) {
    const QString name = arguments.value("NAME");
    context.configuration = name;
    if (const Result<void> removed = ConfigurationTransfer::remove(context.ws, name); !removed)
        return context.fail(removed.failure());
    // Success is silent: the exit status alone tells of it.
    return Exit::Done;
}
