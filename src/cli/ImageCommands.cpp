#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "image/GsdStep.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>

int runImage(CliContext& context, const QStringList& arguments) {
    const QString usage = QStringLiteral("usage: fabricator-cli image NAME");
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
        return context.usageError(QStringLiteral("image takes the name of a configuration"), usage);
    if (!context.openConfiguration(arguments.first()))
        return context.refuse(TextIndex::ProjectNotValid);

    if (const Result<void> built = Build_Bank_Image(context.ws); !built)
        return context.fail(built.failure());
    if (const Result<void> written = Write_Bank_File(context.ws); !written)
        return context.fail(written.failure());

    context.out << QDir::toNativeSeparators(context.ws.bankFile()) << ' ' << Bank_Length << Qt::endl;
    if (const auto checksum = bankChecksum())
        context.out << "checksum=" << *checksum << Qt::endl;
    return Exit::Done;
}

int runGsd(CliContext& context, const QStringList& arguments) {
    const QString usage = QStringLiteral("usage: fabricator-cli gsd NAME FILE [--force]");
    QStringList positional;
    bool force = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--force"))
            force = true;
        else if (argument.startsWith(QLatin1String("--")))
            return context.usageError(QStringLiteral("unknown option %1").arg(argument), usage);
        else
            positional.append(argument);
    }
    if (positional.size() != 2 || positional.at(1).isEmpty())
        return context.usageError(QStringLiteral("gsd takes the name of a configuration and a file"), usage);
    if (!context.openConfiguration(positional.at(0)))
        return context.refuse(TextIndex::ProjectNotValid);

    // The same step as in the window: the file named here, replaced, or written without any input and
    // output bytes, only when forced.
    const Result<GsdStepOutcome> outcome = runGsdStep(
        context.ws, [&positional] { return QDir::fromNativeSeparators(positional.at(1)); },
        [force](const QString&) { return force; }, [force](const QString&) { return force; });
    if (!outcome)
        return context.fail(outcome.failure());
    if (outcome->ended == GsdStepOutcome::Ended::NotReplaced || outcome->ended == GsdStepOutcome::Ended::NoDataDeclined)
        return context.fail(Exit::Refused, outcome->question);
    const QString& path = outcome->path;
    context.out << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) << Qt::endl;
    context.out << outcome->report << Qt::endl;
    return Exit::Done;
}
