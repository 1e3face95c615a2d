#pragma once

#include "DialogFixture.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "update/DeviceMemory.h"
#include "update/UpdateWorkflow.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>

// An update dialog over a workspace with one configuration, as Update Device leaves it: its
// parameters (Device_Type 1, the gateway at 127.0.0.1, Modbus TCP port 502), its bin/bank.bin, and the
// firmware files in MASTER.
template <class Dialog>
class UpdateDialogFixture : public DialogFixture<Dialog> {
public:
    static constexpr int FirmwareSize = 1000;

    // A fresh workspace, doubles and dialog; false when the folders or files could not be made.
    bool setUp(const QString& projectName) {
        if (!this->prepare())
            return false;
        Workspace& workspace = this->ws;
        (void)startWorkspace(workspace, this->dir->path());
        workspace.Project_Name = projectName;
        workspace.Project_Dir = workspace.projectPath(projectName);
        workspace.Set_Files();
        this->dialog = make(&this->launcher);
        return QDir().mkpath(workspace.Project_Dir + QStringLiteral("/bin")) &&
               writeParameters(QStringLiteral("127.0.0.1")) &&
               TestFiles::write(workspace.Master_Dir + QStringLiteral("/sim41830.sim"),
                                QByteArray(FirmwareSize, 'S')) &&
               TestFiles::write(workspace.Master_Dir + QStringLiteral("/sim41830K.sim"), QByteArray(FirmwareSize, 'K'));
    }

    // Saves the configuration's parameters with that gateway address (and the Modbus TCP port), and
    // writes its image as Update Device does.
    bool writeParameters(const QString& address, int port = 502) {
        QStringList values = ParGenFixture::savedValues("1");
        const QStringList octets = address.split(QLatin1Char('.'));
        for (int i = 0; i < 4; ++i)
            values = ParGenFixture::with(values, QStringLiteral("Eth_IP%1=%2").arg(i + 1).arg(octets.value(i)));
        values = ParGenFixture::with(values, QStringLiteral("Eth_PORT=%1").arg(port));
        return TestFiles::write(this->ws.File_ParGen, ParGenFixture::document(values)) && prepareUpdate(this->ws).ok();
    }

    // Another dialog over the same workspace, with the launcher, echo client, clock and Modbus client
    // given (the fakes for those left out).
    std::unique_ptr<Dialog> make(ProgramLauncher* withLauncher, EchoClient* withEcho = nullptr,
                                 Clock* withClock = nullptr, ModbusClient* withModbus = nullptr) {
        Services given = this->services();
        given.launcher = withLauncher;
        if (withEcho)
            given.echoClient = withEcho;
        if (withClock)
            given.clock = withClock;
        if (withModbus)
            given.modbus = withModbus;
        return DialogFixture<Dialog>::make(given);
    }

    // Makes the configuration of that name the open one, with that device file (none when null).
    bool openConfiguration(const QString& name, const QByteArray& deviceFile = QByteArray()) {
        this->ws.Project_Dir = this->ws.projectPath(name);
        if (!QDir().mkpath(this->ws.Project_Dir))
            return false;
        return deviceFile.isNull() || TestFiles::write(DeviceMemoryFile::path(this->ws.Project_Dir), deviceFile);
    }

    // The dialog again, now with the real launcher, which starts programs (waiting at most limitMs).
    void useRealLauncher(int limitMs = QProcessLauncher::DefaultWaitLimitMs) {
        this->dialog.reset();
        processLauncher = std::make_unique<QProcessLauncher>(limitMs);
        this->dialog = make(processLauncher.get());
    }

    // Clicks the Ethernet dialog's Ping and lets the event loop run until the check has ended (15 s at
    // most).
    void ping() const requires requires(Dialog& d) { d.isPinging(); }
    {
        this->click("Btn_Ping");
        QElapsedTimer waited;
        waited.start();
        while (this->dialog->isPinging() && waited.elapsed() < 15000)
            QTest::qWait(5);
    }

    // Clicks a check box on its box, not on its caption.
    void tick(const QString& box) const {
        QTest::mouseClick(Controls::control<QCheckBox>(this->dialog.get(), qPrintable(box)), Qt::LeftButton, {},
                          QPoint(4, 8));
    }

    std::unique_ptr<QProcessLauncher> processLauncher;
};
