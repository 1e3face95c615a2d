/*
 * Runs the commands that list, create, copy, export, import and delete configurations, leaving the
 * work to Configurations and ConfigurationTransfer. Each command that concerns one configuration
 * stores its name in the context before the work starts, so that a failure is reported under that
 * name. Results go to the output, with paths in the platform's own separators, and failures become
 * the exit status through context.fail.
 */
#include "base/FileNames.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "seams/Clock.h"
#include "shell/ConfigurationTransfer.h"
#include "workspace/Configurations.h"

#include <QDir>

int runList(CliContext& context, const CliArguments&) {
    // A failed reading of the directory is kept apart from an empty one: the first ends with a
    // failure, the second prints nothing and succeeds.
    const Result<QStringList> names = Configurations::readList(context.ws.Projects_Dir);
    if (!names)
        return context.fail(names.failure());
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
    context.out << QDir::toNativeSeparators(context.ws.projectPath(name)) << Qt::endl;
    return Exit::Done;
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
    context.out << QDir::toNativeSeparators(*made) << Qt::endl;
    return Exit::Done;
}

int runExport(CliContext& context, const CliArguments& arguments) {
    const QString name = arguments.value("NAME");
    context.configuration = name;
    // The time comes from the context's clock and not from the system directly, so a caller can
    // fix it.
    const Result<QString> written = ConfigurationTransfer::exportTo(context.ws, name, arguments.value("FILE"),
                                                                    context.seams.clock.currentDateTime());
    if (!written)
        return context.fail(written.failure());
    context.out << QDir::toNativeSeparators(*written) << Qt::endl;
    return Exit::Done;
}

int runImport(CliContext& context, const CliArguments& arguments) {
    const bool named = arguments.has("NAME");
    // Without NAME the configuration's name is unknown until the export has been read, so a failed
    // reading is then reported with no name set here.
    if (named)
        context.configuration = arguments.value("NAME");
    const Result<ConfigurationTransfer::Exported> exported =
        ConfigurationTransfer::readExport(context.ws, arguments.value("FILE"));
    if (!exported)
        return context.fail(exported.failure());
    // A name on the command line wins over the one stored in the export. It is set in the context
    // again because it may have become known only now.
    const QString name = named ? arguments.value("NAME") : exported->name;
    context.configuration = name;
    const Result<QString> made = ConfigurationTransfer::importAs(context.ws, *exported, name);
    if (!made)
        return context.fail(made.failure());
    context.out << QDir::toNativeSeparators(*made) << Qt::endl;
    return Exit::Done;
}

// The table makes --yes a must: without it the command does not run.
int runDelete(CliContext& context, const CliArguments& arguments) {
    const QString name = arguments.value("NAME");
    context.configuration = name;
    // Success prints nothing; the exit status is the whole answer.
    if (const Result<void> removed = ConfigurationTransfer::remove(context.ws, name); !removed)
        return context.fail(removed.failure());
    return Exit::Done;
}
