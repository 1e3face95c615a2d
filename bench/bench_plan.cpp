// Series commissioning at scale: checking and applying plans of 1,000, 10,000 and 100,000 valid rows,
// each a new configuration. Every run of apply starts from an empty workspace. The peak memory of one
// size is measured by running it alone: bench_plan --benchmark_filter=apply/100000 under
// /usr/bin/time -f %M.
//
//   bench_plan --against-floor RUNS ROWS...
// compares applying a plan, without and with GSD files, with the floor: the same directories and bytes
// as the plan left, written by plain system calls with one flush of the file system (FileTree.h). Each
// run applies the plan into an empty workspace and then writes its result again as the floor; the
// medians are compared, and the ratios printed as "figure plan.ROWS[.gsd] RATIO" lines too.
#include "FileTree.h"
#include "lang/ULanguage.h"
#include "plan/Plan.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Both benchmarks take a row count, get a generated plan file of that size and read it with
// readPlan against a workspace emptied beforehand. One times the reading and checking, the other
// only applyPlan on the plan already read. All files lie below scratch, which main must set before
// the benchmarks run.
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
    // Configurations left by an earlier run must go first, or the plan's rows would no longer be
    // new ones.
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
        // Applying fills the workspace, so it is emptied and the plan read again with the clock
        // paused.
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
// One iteration is fixed here, so the library does not repeat the costly apply to reach its
// minimum time.
BENCHMARK(apply)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file removed after the flush costs more than writing it (on a file system that discards freed
// blocks, a millisecond each): what a run made is put aside and removed after the last run, so that
// the removals do not slow the next run's flush.
void putAside(const QString& path) {
    static int count = 0;
    const QString trash = scratch->filePath(QStringLiteral("trash"));
    if (!QDir().mkpath(trash) || !QDir().rename(path, trash + QStringLiteral("/%1").arg(++count)))
        std::abort();
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One run: the plan applied into an empty workspace, then its result written again as the floor.
// Returns the milliseconds of each.
std::pair<double, double> applyAndFloor(const QString& path, bool gsd) {
    const Workspace ws = freshWorkspace(QStringLiteral("apply"));
    const QString gsdDir = scratch->filePath(QStringLiteral("apply/gsd"));
    if (gsd && !QDir().mkpath(gsdDir))
        std::abort();
    const QSet<QString> before = listTree(ws.Projects_Dir);
    const Result<Plan> plan = readPlan(ws, path);
    if (!plan || !plan->passes())
        std::abort();
    QElapsedTimer timer;
    timer.start();
    const PlanOutcome outcome = applyPlan(ws, *plan, gsd ? gsdDir : QString());
    const double applyMs = double(timer.nsecsElapsed()) / 1e6;
    if (outcome.failure || outcome.applied.size() != plan->rows.size())
        std::abort();

    // What the plan left: the configurations below PROJECTS and the files in the GSD directory.
    FileTree made;
    made.directories.append(QStringLiteral("PROJECTS"));
    const FileTree projects = readTree(ws.Projects_Dir, before);
    for (const QString& directory : projects.directories)
        made.directories.append(QStringLiteral("PROJECTS/") + directory);
    for (const auto& [file, content] : projects.files)
        made.files.append({QStringLiteral("PROJECTS/") + file, content});
    if (gsd) {
        made.directories.append(QStringLiteral("gsd"));
        for (const auto& [file, content] : readTree(gsdDir).files)
            made.files.append({QStringLiteral("gsd/") + file, content});
    }
    const QString floorDir = scratch->filePath(QStringLiteral("floor"));
    if (!QDir().mkpath(floorDir))
        std::abort();
    timer.restart();
    if (!writeTree(floorDir, made, true))
        std::abort();
    const double floorMs = double(timer.nsecsElapsed()) / 1e6;
    putAside(floorDir);
    putAside(ws.App_Dir);
    return {applyMs, floorMs};
}

int againstFloor(int runs, const QList<int>& sizes) {
    std::printf("plan applied against the floor, median of %d runs   apply (ms)   floor (ms)   ratio\n", runs);
    for (const int rows : sizes) {
        const QString path = writePlan(rows);
        for (const bool gsd : {false, true}) {
            QList<double> apply;
            QList<double> floor;
            for (int run = 0; run < runs; ++run) {
                const auto [applyMs, floorMs] = applyAndFloor(path, gsd);
                apply.append(applyMs);
                floor.append(floorMs);
            }
            const double ratio = median(apply) / median(floor);
            std::printf("%6d rows%-38s %10.1f   %10.1f   %5.2f\n", rows, gsd ? ", with GSD files" : "", median(apply),
                        median(floor), ratio);
            std::printf("figure plan.%d%s %.3f\n", rows, gsd ? ".gsd" : "", ratio);
            std::fflush(stdout);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(scratch->filePath(QStringLiteral("trash"))).toStdString(), ignored);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    scratch = &dir;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 4 && arguments.at(1) == QLatin1String("--against-floor")) {
        QList<int> sizes;
        for (const QString& size : arguments.mid(3))
            sizes.append(size.toInt());
        const int status = againstFloor(arguments.at(2).toInt(), sizes);
        scratch = nullptr;
        return status;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scratch = nullptr;
    return 0;
}
