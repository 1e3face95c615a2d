#include "app/Configurations.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"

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
