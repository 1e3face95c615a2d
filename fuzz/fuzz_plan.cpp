// A plan of any bytes, checked against a workspace that holds one configuration: the check changes
// nothing, ends in time proportional to the plan, and every row that passes names a configuration by
// the name rule and holds parameters that pass every rule.
#include "FuzzSupport.h"

#include "lang/ULanguage.h"
#include "params/GeneralParameters.h"
#include "params/ParGenRules.h"
#include "plan/Plan.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"

namespace {

const Workspace& workspace() {
    static const Workspace ws = [] {
        Workspace made;
        made.setAppDir(FuzzSupport::scratchDir() + QStringLiteral("/ws"));
        Load_Default_Texts(made);
        QDir().mkpath(made.projectPath(QStringLiteral("Plant")) + QStringLiteral("/bin"));
        General_Parameters parameters;
        FuzzSupport::check(
            Write_ParGen_File(made.projectPath(QStringLiteral("Plant")) + QStringLiteral("/ParGen.xml"), parameters)
                .ok());
        return made;
    }();
    return ws;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Workspace& ws = workspace();
    const QString path = FuzzSupport::scratchDir() + QStringLiteral("/plan.csv");
    FuzzSupport::writeFile(path, FuzzSupport::bytes(data, size));
    const QStringList before = QDir(ws.Projects_Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const Result<Plan> plan = readPlan(ws, path);
    FuzzSupport::check(QDir(ws.Projects_Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) ==
                       before);
    if (!plan)
        return 0; // a plan that cannot be read is reported to the user
    for (const PlanRow& row : plan->rows) {
        if (!row.failure.isEmpty())
            continue;
        FuzzSupport::check(Configurations::isSafeName(row.name));
        FuzzSupport::check(!firstFailingRule(plan->parameters(row)));
    }
    return 0;
}
