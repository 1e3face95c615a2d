#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/TextIndex.h"
#include "report/CommissioningSheet.h"
#include "seams/Clock.h"

#include <QDir>
#include <QJsonObject>

int runReport(CliContext& context, const CliArguments& arguments) {
    if (!context.openConfiguration(arguments.value("NAME")))
        return context.refuseConfiguration();

    const Result<CommissioningSheet> sheet = commissioningSheet(context.ws, context.seams.clock.currentDateTime());
    if (!sheet)
        return context.fail(sheet.failure());
    // Named on a command line, the file may be anywhere: a link there is not followed.
    const Result<QString> path = saveCommissioningSheet(*sheet, QDir::fromNativeSeparators(arguments.value("FILE.pdf")),
                                                        AtLink::Refuse, context.seams.sheetRenderer);
    if (!path)
        return context.fail(path.failure());
    if (arguments.has("--json"))
        context.printJson({{QStringLiteral("configuration"), context.configuration},
                           {QStringLiteral("path"), CliContext::shownPath(*path)}});
    else
        context.out << CliContext::shownPath(*path) << Qt::endl;
    return Exit::Done;
}
