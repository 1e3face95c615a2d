#pragma once

#include "DialogFixture.h"
#include "TestFiles.h"
#include "update/DeviceMemory.h"

#include <QCheckBox>
#include <QDir>

// An update dialog over a workspace with one configuration whose bin folder exists.
template <class Dialog>
class UpdateDialogFixture : public DialogFixture<Dialog> {
public:
    // A fresh workspace, doubles and dialog; false when the folders could not be made.
    bool setUp(const QString& projectName) {
        if (!this->prepare())
            return false;
        Workspace& ws = this->ws;
        (void)startWorkspace(ws, this->dir->path());
        ws.Project_Name = projectName;
        ws.Project_Dir = ws.projectPath(projectName);
        ws.Set_Files();
        this->dialog = make(&this->launcher);
        return QDir().mkpath(ws.Project_Dir + QStringLiteral("/bin"));
    }

    // Another dialog over the same workspace, with the launcher, echo client and clock given (the
    // fakes for those left out).
    std::unique_ptr<Dialog> make(ProgramLauncher* withLauncher, EchoClient* withEcho = nullptr,
                                 Clock* withClock = nullptr) {
        Services given = this->services();
        given.launcher = withLauncher;
        if (withEcho)
            given.echoClient = withEcho;
        if (withClock)
            given.clock = withClock;
        return DialogFixture<Dialog>::make(given);
    }

    // Makes the configuration of that name the open one, with that device file (none when null).
    bool openConfiguration(const QString& name, const QByteArray& deviceFile = QByteArray()) {
        this->ws.Project_Dir = this->ws.projectPath(name);
        if (!QDir().mkpath(this->ws.Project_Dir))
            return false;
        return deviceFile.isNull() || TestFiles::write(DeviceMemoryFile::path(this->ws.Project_Dir), deviceFile);
    }

    // The dialog again, now with the real launcher, which starts programs.
    void useRealLauncher() { this->dialog = make(&processLauncher); }

    // Clicks a check box on its box, not on its caption.
    void tick(const QString& box) const {
        QTest::mouseClick(Controls::control<QCheckBox>(this->dialog.get(), qPrintable(box)), Qt::LeftButton, {},
                          QPoint(4, 8));
    }

    QProcessLauncher processLauncher;
};
