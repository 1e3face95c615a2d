// Series commissioning at scale: checking and applying plans of 1,000, 10,000 and 100,000 valid rows,
// each a new configuration. Every run of apply starts from an empty workspace. The peak memory of one
// size is measured by running it alone: bench_plan --benchmark_filter=apply/100000 under
// /usr/bin/time -f %M.
#include "lang/ULanguage.h"
#include "plan/Plan.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* scratch;

// A plan of rows valid new configurations, as a spreadsheet writes one.
QString writePlan(int rows) {
    QString path = scratch->filePath(QStringLiteral("plan-%1.csv").arg(rows));
    if (QFileInfo::exists(path))
        return path;
    QByteArray csv = "Name,Device_Type,Eth_IP1,Eth_IP2,Eth_IP3,Eth_IP4,Eth_PORT,Profi_ID,Profi_NB_IN,Profi_NB_OUT\r\n";
    for (int i = 0; i < rows; ++i) {
        csv += "Gateway " + QByteArray::number(i) + "," + QByteArray::number(i % 2) + ",10," +
               QByteArray::number(i / 62500 % 250) + "," + QByteArray::number(i / 250 % 250) + "," +
               QByteArray::number(1 + i % 250) + ",502," + QByteArray::number(3 + i % 120) + ",16,8\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        std::abort();
    return path;
}

Workspace freshWorkspace(const QString& name) {
    Workspace ws;
    ws.setAppDir(scratch->filePath(name));
    QDir(ws.App_Dir).removeRecursively();
    QDir().mkpath(ws.Projects_Dir);
    Load_Default_Texts(ws);
    return ws;
}

void check(benchmark::State& state) {
    const int rows = int(state.range(0));
    const QString path = writePlan(rows);
    const Workspace ws = freshWorkspace(QStringLiteral("check"));
    for (auto _ : state) {
        const Result<Plan> plan = readPlan(ws, path);
        if (!plan || !plan->passes() || plan->rows.size() != rows)
            state.SkipWithError("the plan does not pass");
        benchmark::DoNotOptimize(plan);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void apply(benchmark::State& state) {
    const int rows = int(state.range(0));
    const QString path = writePlan(rows);
    for (auto _ : state) {
        state.PauseTiming();
        const Workspace ws = freshWorkspace(QStringLiteral("apply"));
        const Result<Plan> plan = readPlan(ws, path);
        if (!plan || !plan->passes())
            state.SkipWithError("the plan does not pass");
        state.ResumeTiming();
        const PlanOutcome outcome = applyPlan(ws, *plan);
        if (outcome.failure || outcome.applied.size() != rows)
            state.SkipWithError("the plan was not applied");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(check)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(apply)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    scratch = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scratch = nullptr;
    return 0;
}
