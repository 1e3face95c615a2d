// Renders every window of the configurator, as a user sees it, to PNG pictures for the user's guide.
//
//   fabricator-pictures OUTDIR [LANGUAGE]          writes OUTDIR/<window>.png
//   fabricator-pictures --check DIR [LANGUAGE]     renders again and compares with the pictures in DIR
//
// The windows run on a demonstration workspace made in a temporary directory, with the shipped
// language files and an open configuration, through the same start-up as the configurator. The GSD
// step's device pictures are shown too, enlarged, as gsd-pictures.png.

#include "image/GsdBitmaps.h"
#include "lang/TextIndex.h"
#include "params/GeneralParameters.h"
#include "seams/Prompts.h"
#include "seams/RealServices.h"
#include "seams/SerialPortLister.h"
#include "seams/Services.h"
#include "widgets/ResultLine.h"
#include "windows/TFPlan.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

const QString DemoConfiguration = QStringLiteral("Line 3 Packaging");

// Shown pictures of an unattended run must never wait for a user.
class SilentPrompts : public Prompts {
public:
    void error(QWidget*, const QString&) override {}
    bool question(QWidget*, const QString&, Default) override { return false; }
    void information(QWidget*, const QString&) override {}
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    std::optional<QString> askText(QWidget*, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// The same ports on every machine, so that the pictures do not depend on the hardware.
class DemoSerialPorts : public SerialPortLister {
public:
    QStringList portNames() override { return {QStringLiteral("ttyUSB0"), QStringLiteral("ttyS0")}; }
};

void makeDemoWorkspace(const QString& dir, const QString& language) {
    const QDir shipped(QStringLiteral(FABRICATOR_LANGUAGE_DATA));
    QDir().mkpath(dir + QStringLiteral("/LANGUAGE"));
    for (const QString& name : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(name), dir + QStringLiteral("/LANGUAGE/") + name);
    // More lines than one, so that the Open dialog shows its order: "Line 2" before "Line 10".
    for (const QString& name :
         {DemoConfiguration, QStringLiteral("Line 10 Labelling"), QStringLiteral("line 2 mixing")})
        QDir().mkpath(dir + QStringLiteral("/PROJECTS/") + name + QStringLiteral("/bin"));
    // Saved parameters with a gateway outside the subnet, so that Set Communication shows its warning line.
    General_Parameters demo;
    demo.Eth_IP1 = QStringLiteral("10");
    demo.Eth_IP2 = QStringLiteral("0");
    demo.Eth_IP3 = QStringLiteral("3");
    demo.Eth_IP4 = QStringLiteral("20");
    demo.Eth_GAT1 = QStringLiteral("10");
    demo.Eth_GAT2 = QStringLiteral("0");
    demo.Eth_GAT3 = QStringLiteral("0");
    demo.Eth_GAT4 = QStringLiteral("1");
    demo.Eth_En_Gateway = true;
    demo.Profi_ID = QStringLiteral("7");
    demo.Profi_NB_IN = QStringLiteral("100");
    demo.Profi_NB_OUT = QStringLiteral("20");
    (void)Write_ParGen_File(dir + QStringLiteral("/PROJECTS/") + DemoConfiguration + QStringLiteral("/ParGen.xml"),
                            demo);

    QFile settings(dir + QStringLiteral("/Fabricator.xml"));
    if (settings.open(QIODevice::WriteOnly)) {
        settings.write(QStringLiteral("<Conf_Settings><lastproj><projectname>%1</projectname></lastproj>"
                                      "<lastlang><language>%2</language></lastlang></Conf_Settings>")
                           .arg(DemoConfiguration, language)
                           .toUtf8());
    }
}

// A window as shown; whenShown sets up what the window only shows once it is open.
QImage render(QWidget* window, const std::function<void()>& whenShown = {}) {
    window->show();
    if (whenShown)
        whenShown();
    QApplication::processEvents();
    QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    window->hide();
    QApplication::processEvents();
    return picture;
}

// The share of pixels that differ; 1.0 when the sizes differ.
double difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differing += lineA[x] != lineB[x];
    }
    return double(differing) / (double(a.width()) * a.height());
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);

    QStringList arguments = QApplication::arguments().mid(1);
    const bool check = !arguments.isEmpty() && arguments.first() == QLatin1String("--check");
    if (check)
        arguments.removeFirst();
    if (arguments.isEmpty() || arguments.size() > 2) {
        err << "usage: fabricator-pictures [--check] DIR [LANGUAGE]" << Qt::endl;
        return 2;
    }
    const QDir outDir(arguments.at(0));
    const QString language = arguments.value(1, QStringLiteral("English"));

    QTemporaryDir workspaceDir;
    makeDemoWorkspace(workspaceDir.path(), language);

    // The real seams, but no message boxes and a fixed list of serial ports.
    RealServices realServices;
    Services services = realServices.services();
    SilentPrompts prompts;
    DemoSerialPorts serialPorts;
    services.prompts = &prompts;
    services.serialPorts = &serialPorts;

    Workspace ws;
    TFVedivuvadazFirmWare mainWindow(ws, services, workspaceDir.path());
    mainWindow.createDialogs();
    // The series commissioning window shows a plan of a changed, two new and one failing gateway.
    const QString demoPlan = workspaceDir.filePath(QStringLiteral("plan.csv"));
    QFile plan(demoPlan);
    if (plan.open(QIODevice::WriteOnly)) {
        plan.write("Name;Device_Type;Eth_IP4;Profi_ID\r\n" + DemoConfiguration.toUtf8() +
                   ";1;20;7\r\nLine 4 Filling;1;21;8\r\nLine 5 Capping;1;22;9\r\nLine 6 Palletising;1;23;200\r\n");
        plan.close();
    }
    (void)mainWindow.planDialog()->loadPlan(demoPlan);

    // The result lines as a written sheet and an export leave them, with paths of a user's machine.
    const auto showResult = [&ws](QWidget* window, int sentence, const QString& path) {
        if (auto* line = window->findChild<ResultLine*>(QStringLiteral("L_Result")))
            line->showFile(ws.text(sentence), path);
    };
    showResult(&mainWindow, TextIndex::SheetWritten, QStringLiteral("/home/eng/sheets/Line 3 Packaging.pdf"));

    QList<QPair<QString, QImage>> pictures;
    pictures.append({QStringLiteral("main"), render(&mainWindow)});
    mainWindow.show();
    for (QDialog* dialog : mainWindow.findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        const bool open = dialog->objectName() == QLatin1String("TFOpenConf");
        pictures.append({dialog->objectName(), render(dialog, [&] {
                             if (open)
                                 showResult(dialog, TextIndex::ExportWritten, QStringLiteral("/home/eng/line3.xml"));
                         })});
    }
    mainWindow.hide();

    // The device pictures that the GSD step writes beside the file, four times their size.
    constexpr int Scale = 4;
    QImage devicePictures((2 * GsdBitmaps::Width + 4) * Scale, GsdBitmaps::Height * Scale, QImage::Format_RGB32);
    devicePictures.fill(Qt::white);
    {
        QPainter painter(&devicePictures);
        int left = 0;
        for (const GsdBitmaps::Picture& picture : GsdBitmaps::pictures()) {
            painter.drawImage(QRect(left, 0, GsdBitmaps::Width * Scale, GsdBitmaps::Height * Scale),
                              QImage::fromData(picture.bytes, "BMP"));
            left += (GsdBitmaps::Width + 4) * Scale;
        }
    }
    pictures.append({QStringLiteral("gsd-pictures"), devicePictures});

    if (!check)
        outDir.mkpath(QStringLiteral("."));
    int stale = 0;
    for (const auto& [name, picture] : pictures) {
        const QString path = outDir.filePath(name + QStringLiteral(".png"));
        if (check) {
            const double share = difference(picture, QImage(path).convertToFormat(QImage::Format_RGB32));
            // Anti-aliasing may differ by a few pixels between font versions; anything more is a change.
            if (share > 0.002) {
                err << path << ": not current (" << qRound(share * 1000) / 10.0 << "% of pixels differ)" << Qt::endl;
                ++stale;
            }
        } else if (!picture.save(path)) {
            err << "cannot write " << path << Qt::endl;
            return 3;
        }
    }
    if (check) {
        const QStringList committed = outDir.entryList({QStringLiteral("*.png")}, QDir::Files);
        if (committed.size() != pictures.size()) {
            err << outDir.path() << ": " << committed.size() << " pictures, " << pictures.size() << " windows"
                << Qt::endl;
            ++stale;
        }
    }
    return stale == 0 ? 0 : 1;
}
