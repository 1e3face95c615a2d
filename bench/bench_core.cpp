// Timings of the work behind the steps: the configuration image, the GSD file, the parameters file,
// loading a language and applying it to every window.
#include "image/UProfibus_GSD.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "params/GeneralParameters.h"
#include "seams/RealServices.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Settings.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The benchmarks below time the configurator's own functions on real files under one temporary
// directory, which main creates and points scratch at before it runs them. They are registered
// during static initialisation, while scratch is still null, so only benchmark bodies and the
// helpers they call may use it. The helpers prepare a workspace outside the timed loop, and some
// inputs and results, such as Bank_Length, pass through globals.
QTemporaryDir* scratch;

// A workspace whose open configuration holds a ParGen.xml for the given hardware generation.
Workspace configuration(int deviceType) {
    Workspace ws;
    // Each device type gets its own directory, gen0 or gen1, so the two parameter files do not
    // overwrite each other.
    ws.setAppDir(scratch->path() + QStringLiteral("/gen%1").arg(deviceType));
    ws.Project_Name = QStringLiteral("Plant");
    ws.Project_Dir = ws.projectPath(ws.Project_Name);
    QDir().mkpath(ws.Project_Dir + QStringLiteral("/bin"));
    ws.Set_Files();
    General_Parameters parameters;
    parameters.Device_Type = deviceType;
    if (!Write_ParGen_File(ws.File_ParGen, parameters))
        std::abort();
    return ws;
}

// A workspace below the executable's directory as the configurator finds it: the shipped German
// texts chosen in the settings.
QString germanAppDir() {
    QString appDir = scratch->path() + QStringLiteral("/app");
    Workspace ws;
    ws.setAppDir(appDir);
    QDir().mkpath(ws.Language_Dir);
    QFile::copy(QStringLiteral(FABRICATOR_LANGUAGE_DATA "/Deutsch.lng"),
                ws.Language_Dir + QStringLiteral("/Deutsch.lng"));
    ws.Language_Name = QStringLiteral("Deutsch");
    if (!Save_Setting(ws))
        std::abort();
    return appDir;
}

void buildBank(benchmark::State& state, int deviceType, qint32 length) {
    const Workspace ws = configuration(deviceType);
    qint32 built = 0;
    for (auto _ : state) {
        const Result<BankImage> image = Build_Bank_Image(ws);
        built = image ? image->Bank_Length() : 0;
        benchmark::DoNotOptimize(built);
    }
    if (built != length)
        state.SkipWithError("wrong image length");
}

void BM_BuildFullBank(benchmark::State& state) {
    buildBank(state, 1, Full_Bank_Length);
}
BENCHMARK(BM_BuildFullBank);

void BM_BuildShortBank(benchmark::State& state) {
    buildBank(state, 0, Short_Bank_Length);
}
BENCHMARK(BM_BuildShortBank);

// Packing alone, without reading the parameters file: the full bank of a record, in memory.
void BM_PackFullBank(benchmark::State& state) {
    General_Parameters parameters;
    parameters.Device_Type = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(Build_Bank_Image(parameters));
}
BENCHMARK(BM_PackFullBank);

void BM_WriteGsd_244_244(benchmark::State& state) {
    const QString path = scratch->path() + QStringLiteral("/RI41830.gsd");
    // Write_GSD_File takes only a path, so the byte counts are set through these globals first.
    GSD_Byte_IN = 244;
    GSD_Byte_OUT = 244;
    for (auto _ : state) {
        const auto written = Write_GSD_File(path);
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_WriteGsd_244_244);

// The text of the file alone, without the disk.
void BM_GsdContents_244_244(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(gsdFileContents(244, 244));
}
BENCHMARK(BM_GsdContents_244_244);

void BM_ReadParGen(benchmark::State& state) {
    const Workspace ws = configuration(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Read_ParGen_File(ws.File_ParGen));
}
BENCHMARK(BM_ReadParGen);

void BM_InitLanguage_Deutsch(benchmark::State& state) {
    Workspace ws;
    ws.setAppDir(germanAppDir());
    ws.Language_Name = QStringLiteral("Deutsch");
    for (auto _ : state)
        Init_Language(ws);
    if (ws.Language_Name != QLatin1String("Deutsch"))
        state.SkipWithError("German texts not loaded");
}
BENCHMARK(BM_InitLanguage_Deutsch);

void BM_ChangeLanguage(benchmark::State& state) {
    // The seams the configurator runs with: its dialogs take the launcher, the clock and the others.
    RealServices realServices;
    const Services services = realServices.services();
    Workspace ws;
    TFVedivuvadazFirmWare mainWindow(ws, services, germanAppDir());
    mainWindow.createDialogs();
    for (auto _ : state)
        mainWindow.Change_Language();
}
BENCHMARK(BM_ChangeLanguage);

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    scratch = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scratch = nullptr;
    return 0;
}
