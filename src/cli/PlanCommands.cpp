#include "base/FileNames.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "plan/Plan.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>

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

    // Each line goes out as its row is applied, so that a failure midway leaves the applied rows listed.
    const PlanOutcome outcome = applyPlan(context.ws, *plan, gsdDir, [&context](const AppliedRow& row) {
        context.out << planResultLine(row) << Qt::endl;
    });
    if (outcome.failure)
        return context.fail(*outcome.failure);
    return Exit::Done;
}
