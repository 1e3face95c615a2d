// Renders every window of the configurator, as a user sees it, to PNG pictures for the user's guide.
//
//   fabricator-pictures OUTDIR [LANGUAGE]          writes OUTDIR/<window>.png
//   fabricator-pictures --check DIR [LANGUAGE]     renders again and compares with the pictures in DIR
//
// The windows run on a demonstration workspace made in a temporary directory, with the shipped
// language files and an open configuration, through the same start-up as the configurator. The GSD
// step's device pictures are shown too, enlarged, as gsd-pictures.png. Test Gateway and the I/O
// monitor talk to a Modbus TCP server in this process, on loopback, in place of the configuration's
// gateway.

#include "image/GsdBitmaps.h"
#include "lang/TextIndex.h"
#include "params/GeneralParameters.h"
#include "seams/ModbusClient.h"
#include "seams/Prompts.h"
#include "seams/QtModbusClient.h"
#include "seams/RealServices.h"
#include "seams/SerialPortLister.h"
#include "seams/Services.h"
#include "update/UpdateWorkflow.h"
#include "widgets/ResultLine.h"
#include "windows/TFBootSer.h"
#include "windows/TFGatewayTest.h"
#include "windows/TFIOMonitor.h"
#include "windows/TFPlan.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QModbusTcpServer>
#include <QPainter>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <iterator>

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

// The demonstration gateway: a Modbus TCP server on loopback with some process values in its holding
// registers; every request, whatever address it names, goes to it.
class DemoGateway : public ModbusClient {
public:
    DemoGateway() {
        QModbusDataUnitMap map;
        map.insert(QModbusDataUnit::HoldingRegisters, QModbusDataUnit(QModbusDataUnit::HoldingRegisters, 0, 64));
        m_server.setMap(map);
        m_server.setServerAddress(1);
        m_server.setConnectionParameter(QModbusDevice::NetworkAddressParameter, QStringLiteral("127.0.0.1"));
        m_server.setConnectionParameter(QModbusDevice::NetworkPortParameter, 0);
        m_server.connectDevice();
        const quint16 values[] = {1, 230, 4015, 65535, 0, 1250, 87, 300, 12, 0, 7, 42, 999, 3, 512, 2048};
        for (int i = 0; i < int(std::size(values)); ++i)
            set(i, values[i]);
    }

    void set(int address, quint16 value) {
        m_server.setData(QModbusDataUnit::HoldingRegisters, quint16(address), value);
    }

    void send(const ModbusTarget& target, const ModbusRequest& request, QObject* receiver, Done done) override {
        ModbusTarget local = target;
        local.host = QStringLiteral("127.0.0.1");
        const auto* listener = m_server.findChild<QTcpServer*>();
        local.port = listener ? listener->serverPort() : 0;
        m_real.send(local, request, receiver, std::move(done));
    }

private:
    QModbusTcpServer m_server;
    QtModbusClient m_real;
};

// Runs the event loop until ready says so, or two seconds have passed.
template <class Ready>
void waitUntil(Ready ready) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (ready())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
}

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

    // The firmware files the updaters are given, of a plausible size.
    QDir().mkpath(dir + QStringLiteral("/MASTER"));
    for (const char* firmware : {"/MASTER/sim41830.sim", "/MASTER/sim41830K.sim"}) {
        QFile file(dir + QLatin1String(firmware));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(393216, '\0'));
    }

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
    QCoreApplication::addLibraryPath(QStringLiteral(FABRICATOR_MODBUS_MODULE_DIR));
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
    DemoGateway gateway;
    services.prompts = &prompts;
    services.serialPorts = &serialPorts;
    services.modbus = &gateway;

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
    const auto showResult = [](QWidget* window, int sentence, const QString& path) {
        if (auto* line = window->findChild<ResultLine*>(QStringLiteral("L_Result")))
            line->showFile(sentence, path);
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
    // Test Gateway after a test, and the I/O monitor after two polls, between which two values changed.
    TFGatewayTest* gatewayTest = mainWindow.gatewayTestDialog();
    gatewayTest->show();
    gatewayTest->findChild<QPushButton*>(QStringLiteral("Btn_Test"))->click();
    waitUntil([&] { return !gatewayTest->isTesting(); });
    pictures.append({gatewayTest->objectName(), render(gatewayTest)});
    TFIOMonitor* monitor = gatewayTest->monitor();
    gatewayTest->show();
    gatewayTest->findChild<QPushButton*>(QStringLiteral("Btn_Monitor"))->click();
    monitor->findChild<QLineEdit*>(QStringLiteral("E_Count"))->setText(QStringLiteral("16"));
    monitor->findChild<QPushButton*>(QStringLiteral("Btn_Start"))->click();
    waitUntil([&] { return monitor->registerMonitor().counts().answers >= 1; });
    gateway.set(2, 4017);
    gateway.set(5, 1262);
    waitUntil([&] { return monitor->registerMonitor().counts().answers >= 2; });
    monitor->findChild<QPushButton*>(QStringLiteral("Btn_Stop"))->click();
    pictures.append({monitor->objectName(), render(monitor)});
    gatewayTest->hide();
    // The serial update's options step, with the summary of what Update Device is about to write.
    if (prepareUpdate(ws)) {
        auto* serial = mainWindow.findChild<TFBootSer*>();
        serial->show();
        serial->findChild<QPushButton*>(QStringLiteral("Btn_Next"))->click();
        pictures.append({QStringLiteral("TFBootSer-options"), render(serial)});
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
