#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "image/GsdStep.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>
#include <QFileInfo>

int runImage(CliContext& context, const CliArguments& arguments) {
    if (!context.openConfiguration(arguments.value("NAME")))
        return context.refuseConfiguration();

    // Read, built and written by one writer, so that the image is that of the parameters that stay.
    const WorkspaceLock writer(context.ws);
    if (!writer.taken())
        return context.fail(writer.taken().failure());
    const Result<BankImage> image = Build_Bank_Image(context.ws);
    if (!image)
        return context.fail(image.failure());
    if (const Result<void> written = Write_Bank_File(context.ws, *image); !written)
        return context.fail(written.failure());

    context.out << QDir::toNativeSeparators(context.ws.bankFile()) << ' ' << image->Bank_Length() << Qt::endl;
    if (const std::optional<quint32> checksum = image->checksum())
        context.out << "checksum=" << bankChecksumText(*checksum) << Qt::endl;
    return Exit::Done;
}

int runGsd(CliContext& context, const CliArguments& arguments) {
    if (!context.openConfiguration(arguments.value("NAME")))
        return context.refuseConfiguration();

    // The same step as in the window: the file named here, replaced, or written without any input and
    // output bytes, only when forced.
    const QString file = QDir::fromNativeSeparators(arguments.value("FILE"));
    const bool force = arguments.has("--force");
    // Named on a command line, the file may be anywhere: a link there is not followed.
    const Result<GsdStepOutcome> outcome = runGsdStep(
        context.ws, AtLink::Refuse, [&file]() -> const QString& { return file; },
        [force](const QString&) { return force; }, [force](const QString&) { return force; });
    if (!outcome)
        return context.fail(outcome.failure());
    if (outcome->ended == GsdStepOutcome::Ended::NotReplaced || outcome->ended == GsdStepOutcome::Ended::NoDataDeclined)
        return context.fail(refusal(outcome->question));
    const QString& path = outcome->path;
    context.out << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) << Qt::endl;
    context.out << outcome->report << Qt::endl;
    return Exit::Done;
}
