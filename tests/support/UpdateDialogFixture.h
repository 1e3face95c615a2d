#pragma once

#include "Controls.h"
#include "FakeEcho.h"
#include "FakeLauncher.h"
#include "FakePrompts.h"
#include "FakeSerialPorts.h"
#include "app/StartUp.h"
#include "app/Workspace.h"
#include "common/Services.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// An update dialog over a workspace in a temporary folder, with one configuration whose bin folder
// exists, and the doubles the dialog talks to. The fixture owns all it makes; the dialog goes first.
template <class Dialog>
class UpdateDialogFixture {
public:
    // A fresh workspace, doubles and dialog; false when the folders could not be made.
    bool setUp(const QString& projectName) {
        tearDown();
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            return false;
        ws = Workspace();
        (void)startWorkspace(ws, dir->path());
        ws.Project_Name = projectName;
        ws.Project_Dir = ws.projectPath(projectName);
        ws.Set_Files();
        prompts = FakePrompts();
        launcher = FakeLauncher();
        ports = FakeSerialPorts();
        clock = FakeClock();
        echo = std::make_unique<FakeEchoClient>(clock);
        dialog = make(&launcher);
        return QDir().mkpath(ws.Project_Dir + QStringLiteral("/bin"));
    }

    void tearDown() {
        dialog.reset();
        echo.reset();
        dir.reset();
    }

    // Another dialog over the same workspace, with the launcher, echo client and clock given (the
    // fakes for those left out).
    std::unique_ptr<Dialog> make(ProgramLauncher* withLauncher, EchoClient* withEcho = nullptr,
                                 Clock* withClock = nullptr) {
        Services services;
        services.prompts = &prompts;
        services.launcher = withLauncher;
        services.echoClient = withEcho ? withEcho : echo.get();
        services.clock = withClock ? withClock : &clock;
        services.serialPorts = &ports;
        return std::make_unique<Dialog>(ws, services, nullptr);
    }

    // The dialog again, now with the real launcher, which starts programs.
    void useRealLauncher() { dialog = make(&processLauncher); }

    template <class T>
    T* child(const char* name) const {
        return Controls::control<T>(dialog.get(), name);
    }
    void click(const char* button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // Clicks a check box on its box, not on its caption.
    void tick(const QString& box) const {
        QTest::mouseClick(Controls::control<QCheckBox>(dialog.get(), qPrintable(box)), Qt::LeftButton, {},
                          QPoint(4, 8));
    }

    std::unique_ptr<QTemporaryDir> dir;
    Workspace ws;
    FakePrompts prompts;
    FakeLauncher launcher;
    QProcessLauncher processLauncher;
    FakeSerialPorts ports;
    FakeClock clock;
    std::unique_ptr<FakeEchoClient> echo;
    std::unique_ptr<Dialog> dialog;
};
