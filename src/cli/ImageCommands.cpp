#include "app/Workspace.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "image/UProfibus_GSD.h"
#include "image/USaveBincc.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int ProjectNotValidText = 18;
constexpr int FileExistsText = 154;
constexpr int NoParametersText = 155;

} // namespace

int runImage(CliContext& context, const QStringList& arguments) {
    const QString usage = QStringLiteral("usage: fabricator-cli image NAME");
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
        return context.usageError(QStringLiteral("image takes the name of a configuration"), usage);
    if (!context.openConfiguration(arguments.first()))
        return context.refuse(ProjectNotValidText);

    if (const auto error = Build_Bank_Image(context.ws)) {
        const int status = error->kind == Bank_Build_Error::Kind::BadValue ? Exit::Refused : Exit::IoError;
        return context.fail(status, error->text);
    }
    if (const QString error = Write_Bank_File(context.ws); !error.isEmpty())
        return context.fail(Exit::IoError, error);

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
        return context.refuse(ProjectNotValidText);

    if (!QFileInfo::exists(context.ws.File_ParGen))
        return context.refuse(NoParametersText);
    if (const QString error = Read_GSD_Byte_Counts(context.ws.File_ParGen); !error.isEmpty())
        return context.fail(Exit::IoError, error);

    const QString path = gsdFileName(QDir::fromNativeSeparators(positional.at(1)));
    if (gsdNeedsOverwriteQuestion(path) && !force)
        return context.refuse(FileExistsText);
    if (const QString error = Write_GSD_File(path); !error.isEmpty())
        return context.fail(Exit::IoError, error);

    context.out << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) << Qt::endl;
    return Exit::Done;
}
