#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "plan/Plan.h"

#include <QDir>

int runPlan(CliContext& context, const QStringList& arguments) {
    const QString usage = QStringLiteral("usage: fabricator-cli plan FILE.csv [--gsd DIR]");
    QStringList positional;
    QString gsdDir;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--gsd")) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return context.usageError(QStringLiteral("--gsd needs a directory"), usage);
            gsdDir = QDir::fromNativeSeparators(arguments.at(++i));
        } else if (argument.startsWith(QLatin1String("--"))) {
            return context.usageError(QStringLiteral("unknown option %1").arg(argument), usage);
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 1 || positional.first().isEmpty())
        return context.usageError(QStringLiteral("plan takes one file"), usage);

    const Result<Plan> plan = readPlan(context.ws, QDir::fromNativeSeparators(positional.first()));
    if (!plan)
        return context.fail(plan.failure());
    if (!plan->passes()) {
        for (const PlanRow& row : plan->rows) {
            if (!row.failure.isEmpty())
                context.err << QStringLiteral("row %1: %2").arg(QString::number(row.number), row.failure) << Qt::endl;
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
