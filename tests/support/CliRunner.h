#pragma once

#include "FakeEcho.h"
#include "FakeHttpGet.h"
#include "FakeLauncher.h"
#include "FakeModbus.h"
#include "FakeSerialPorts.h"
#include "cli/CliContext.h"
#include "cli/RunCli.h"
#include "report/SheetPdf.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QStringList>

// What one run of the command line printed, and its exit status.
struct CliRun {
    int status = -1;
    QString out;
    QString err;
    QByteArray outBytes; // standard output as written
};

// Runs the command line in this process as the program does, on buffers in place of the standard
// streams and on test doubles of the seams. A test puts a real seam in place of a double where it
// needs one: a real launcher for the fake updater, a real echo client and clock for loopback.
class CliRunner {
public:
    // A workspace given here is named first on every command line.
    explicit CliRunner(const QString& workspaceDir = QString())
        : workspace(workspaceDir) {}
    CliRunner(const CliRunner&) = delete;
    CliRunner& operator=(const CliRunner&) = delete;

    CliRun run(const QStringList& arguments) {
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        CliRun result;
        {
            CliContext context(
                &out, &err, CliSeams{*launcher, *echoClient, *clock, *httpGet, *sheetRenderer, *modbus, *serialPorts},
                QCoreApplication::applicationDirPath());
            context.gatewayCheckLimitMs = gatewayCheckLimitMs;
            context.ws.writerWaitMs = writerWaitMs;
            result.status = runCli(context, workspace.isEmpty()
                                                ? arguments
                                                : QStringList{QStringLiteral("--workspace"), workspace} + arguments);
        } // the streams hand what they still hold to the buffers
        result.outBytes = out.data();
        result.out = QString::fromUtf8(out.data());
        result.err = QString::fromUtf8(err.data());
        return result;
    }

    QString workspace;
    // How long update waits for the gateway after the updater.
    int gatewayCheckLimitMs = GatewayCheck::DefaultLimitMs;
    // How long a writer waits for another program that writes the workspace.
    int writerWaitMs = Workspace().writerWaitMs;

    FakeLauncher fakeLauncher;
    FakeClock fakeClock;
    FakeEchoClient fakeEcho{fakeClock};
    FakeHttpGet fakeHttp;
    FakeModbusClient fakeModbus;
    FakeSerialPorts fakePorts;
    // The sheet laid out in this process, which the tests make a GUI application.
    PdfSheetRenderer pdfRenderer;

    // The seams the commands get.
    ProgramLauncher* launcher = &fakeLauncher;
    EchoClient* echoClient = &fakeEcho;
    Clock* clock = &fakeClock;
    HttpGet* httpGet = &fakeHttp;
    SheetRenderer* sheetRenderer = &pdfRenderer;
    ModbusClient* modbus = &fakeModbus;
    SerialPortLister* serialPorts = &fakePorts;
};
