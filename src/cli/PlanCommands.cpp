#include "base/FileNames.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "plan/Plan.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

int runPlan(CliContext& context, const CliArguments& arguments) {
    const QString gsdDir = QDir::fromNativeSeparators(arguments.value("--gsd"));
    // The rows are checked against the workspace as it will be written: no other program changes it
    // between the check and the last row.
    const WorkspaceLock writer(context.ws);
    if (!writer.taken())
        return context.fail(writer.taken().failure());
    const Result<Plan> plan = readPlan(context.ws, QDir::fromNativeSeparators(arguments.value("FILE.csv")));
    if (!plan)
        return context.fail(plan.failure());
    if (!plan->passes()) {
        // Each failing row after its number and, once the row names one, its configuration.
        for (const PlanRow& row : plan->rows) {
            if (row.failure.isEmpty())
                continue;
            context.err << QStringLiteral("row %1: ").arg(row.number);
            if (!row.name.isEmpty())
                context.err << shownName(row.name) << QStringLiteral(": ");
            context.err << row.failure << Qt::endl;
        }
        return Exit::Refused;
    }

    // Each line goes out as its row is applied, so that a failure midway leaves the applied rows listed;
    // the JSON document, once every row is applied.
    const bool json = arguments.has("--json");
    QJsonArray rows;
    qsizetype next = 0;
    const PlanOutcome outcome = applyPlan(context.ws, *plan, gsdDir, [&](const AppliedRow& row) {
        if (!json) {
            context.out << planResultLine(row) << Qt::endl;
            return;
        }
        // The rows are applied in their order, each once.
        while (next < plan->rows.size() && plan->rows.at(next).name != row.name)
            ++next;
        const PlanRow* planned = next < plan->rows.size() ? &plan->rows.at(next) : nullptr;
        rows.append(
            QJsonObject{{QStringLiteral("row"), planned ? QJsonValue(planned->number) : QJsonValue()},
                        {QStringLiteral("configuration"), row.name},
                        {QStringLiteral("new"), planned && planned->isNew},
                        {QStringLiteral("length"), row.imageLength},
                        {QStringLiteral("checksum"), row.checksum ? QJsonValue(qint64(*row.checksum)) : QJsonValue()}});
    });
    if (outcome.failure)
        return context.fail(*outcome.failure);
    if (json)
        context.printJson({{QStringLiteral("rows"), rows}});
    return Exit::Done;
}
