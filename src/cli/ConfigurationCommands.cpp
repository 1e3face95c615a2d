#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "seams/Clock.h"
#include "shell/ConfigurationTransfer.h"
#include "workspace/Configurations.h"

#include <QDir>

int runList(CliContext& context, const QStringList& arguments) {
    if (!arguments.isEmpty())
        return context.usageError(QStringLiteral("list takes no arguments"),
                                  QStringLiteral("usage: fabricator-cli list"));
    for (const QString& name : Configurations::list(context.ws.Projects_Dir))
        context.out << name << '\n';
    context.out.flush();
    return Exit::Done;
}

int runNew(CliContext& context, const QStringList& arguments) {
    if (arguments.size() != 1)
        return context.usageError(arguments.isEmpty() ? QStringLiteral("new needs the configuration's name")
                                                      : QStringLiteral("new takes one name"),
                                  QStringLiteral("usage: fabricator-cli new NAME"));
    const QString& name = arguments.first();
    context.configuration = name;
    if (const std::optional<int> refusal = Configurations::create(context.ws.Projects_Dir, name))
        return context.refuse(*refusal);
    context.out << QDir::toNativeSeparators(context.ws.projectPath(name)) << Qt::endl;
    return Exit::Done;
}

int runCopy(CliContext& context, const QStringList& arguments) {
    if (arguments.size() != 2)
        return context.usageError(QStringLiteral("copy needs the configuration to copy and the new name"),
                                  QStringLiteral("usage: fabricator-cli copy SOURCE NEW"));
    context.configuration = arguments.at(0);
    const Result<QString> made = ConfigurationTransfer::copy(context.ws, arguments.at(0), arguments.at(1));
    if (!made) {
        // A refused name concerns the new configuration, a missing source the one to copy.
        if (Configurations::isConfiguration(context.ws.Projects_Dir, arguments.at(0)))
            context.configuration = arguments.at(1);
        return context.fail(made.failure());
    }
    context.out << QDir::toNativeSeparators(*made) << Qt::endl;
    return Exit::Done;
}

int runExport(CliContext& context, const QStringList& arguments) {
    if (arguments.size() != 2)
        return context.usageError(QStringLiteral("export needs the name of a configuration and a file"),
                                  QStringLiteral("usage: fabricator-cli export NAME FILE"));
    context.configuration = arguments.at(0);
    const Result<QString> written = ConfigurationTransfer::exportTo(context.ws, arguments.at(0), arguments.at(1),
                                                                    context.seams.clock.currentDateTime());
    if (!written)
        return context.fail(written.failure());
    context.out << QDir::toNativeSeparators(*written) << Qt::endl;
    return Exit::Done;
}

int runImport(CliContext& context, const QStringList& arguments) {
    if (arguments.isEmpty() || arguments.size() > 2)
        return context.usageError(QStringLiteral("import needs an exported file and at most one name"),
                                  QStringLiteral("usage: fabricator-cli import FILE [NAME]"));
    if (arguments.size() == 2)
        context.configuration = arguments.at(1);
    const Result<ConfigurationTransfer::Exported> exported =
        ConfigurationTransfer::readExport(context.ws, arguments.at(0));
    if (!exported)
        return context.fail(exported.failure());
    const QString name = arguments.size() == 2 ? arguments.at(1) : exported->name;
    context.configuration = name;
    const Result<QString> made = ConfigurationTransfer::importAs(context.ws, *exported, name);
    if (!made)
        return context.fail(made.failure());
    context.out << QDir::toNativeSeparators(*made) << Qt::endl;
    return Exit::Done;
}

int runDelete(CliContext& context, const QStringList& arguments) {
    QStringList names = arguments;
    const bool confirmed = names.removeAll(QStringLiteral("--yes")) == 1;
    if (!confirmed || names.size() != 1)
        return context.usageError(confirmed
                                      ? QStringLiteral("delete needs the name of one configuration")
                                      : QStringLiteral("delete asks for --yes, as the configuration is gone for good"),
                                  QStringLiteral("usage: fabricator-cli delete NAME --yes"));
    context.configuration = names.first();
    if (const Result<void> removed = ConfigurationTransfer::remove(context.ws, names.first()); !removed)
        return context.fail(removed.failure());
    return Exit::Done;
}
