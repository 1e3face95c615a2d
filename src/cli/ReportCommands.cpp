#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/TextIndex.h"
#include "report/CommissioningSheet.h"
#include "seams/Clock.h"

#include <QDir>
#include <QFileInfo>

int runReport(CliContext& context, const QStringList& arguments) {
    const QString usage = QStringLiteral("usage: fabricator-cli report NAME FILE.pdf");
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("--")))
            return context.usageError(QStringLiteral("unknown option %1").arg(argument), usage);
    }
    if (arguments.size() != 2 || arguments.at(1).isEmpty())
        return context.usageError(QStringLiteral("report takes the name of a configuration and a file"), usage);
    if (!context.openConfiguration(arguments.at(0)))
        return context.refuse(TextIndex::ProjectNotValid);

    const Result<CommissioningSheet> sheet = commissioningSheet(context.ws, context.seams.clock.currentDateTime());
    if (!sheet)
        return context.fail(sheet.failure());
    // Named on a command line, the file may be anywhere: a link there is not followed.
    const Result<QString> path = saveCommissioningSheet(*sheet, QDir::fromNativeSeparators(arguments.at(1)),
                                                        AtLink::Refuse, context.seams.sheetRenderer);
    if (!path)
        return context.fail(path.failure());
    context.out << QDir::toNativeSeparators(QFileInfo(*path).absoluteFilePath()) << Qt::endl;
    return Exit::Done;
}
