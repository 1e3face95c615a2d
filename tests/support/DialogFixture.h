#pragma once

#include "Controls.h"
#include "FakeServices.h"
#include "shell/StartUp.h"
#include "workspace/Workspace.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A dialog over a workspace in a temporary folder, and the doubles it talks to. The fixture owns all
// it makes; the dialog goes first.
template <class Dialog>
class DialogFixture : public FakeServices {
public:
    // A fresh folder, workspace and doubles, without a dialog yet; false when the folder could not be
    // made.
    bool prepare() {
        tearDown();
        dir = std::make_unique<QTemporaryDir>();
        ws = Workspace();
        resetFakes();
        return dir->isValid();
    }

    // Starts the workspace in the folder as the program does, then makes the dialog over it.
    Dialog* start() {
        (void)startWorkspace(ws, dir->path());
        dialog = make(services());
        return dialog.get();
    }

    std::unique_ptr<Dialog> make(const Services& given) { return std::make_unique<Dialog>(ws, given, nullptr); }

    void tearDown() {
        dialog.reset();
        dir.reset();
    }

    template <class T>
    T* child(const char* name) const {
        return Controls::control<T>(dialog.get(), name);
    }
    void click(const char* button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    std::unique_ptr<QTemporaryDir> dir;
    Workspace ws;
    std::unique_ptr<Dialog> dialog;
};
