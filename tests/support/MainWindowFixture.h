#pragma once

#include "Controls.h"
#include "FakeServices.h"
#include "windows/TFVedivuvadazFirmWare.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

// The main window, with its dialogs made, over a fresh workspace whose program folder lies in a
// temporary folder, and the doubles it talks to. The fixture owns all it makes; the window goes first.
struct MainWindowFixture : FakeServices {
    // The folders and fresh doubles, without the window yet. appFolder: the program folder inside the
    // temporary one (empty: the temporary folder itself). False when the folders could not be made.
    bool prepare(const QString& appFolder = QString()) {
        tearDown();
        root = std::make_unique<QTemporaryDir>();
        if (!root->isValid())
            return false;
        appDir = appFolder.isEmpty() ? root->path() : root->path() + QLatin1Char('/') + appFolder;
        ws = Workspace();
        resetFakes();
        return QDir().mkpath(appDir);
    }

    // The window over the prepared workspace, with its dialogs made.
    TFVedivuvadazFirmWare* start() {
        window = std::make_unique<TFVedivuvadazFirmWare>(ws, services(), appDir);
        window->createDialogs();
        return window.get();
    }

    // The window made again over the same folders, as when the program is started again; the doubles
    // keep what they recorded.
    TFVedivuvadazFirmWare* restart() {
        window.reset();
        ws = Workspace();
        return start();
    }

    bool setUp(const QString& appFolder = QString()) {
        if (!prepare(appFolder))
            return false;
        start();
        return true;
    }

    void tearDown() {
        window.reset();
        root.reset();
    }

    // One of the window's dialogs, by its name.
    template <class Dialog>
    Dialog* dialog(const char* name) const {
        return Controls::control<Dialog>(window.get(), name);
    }

    // The text of one of the main window's labels.
    QString label(const char* name) const { return Controls::control<QLabel>(window.get(), name)->text(); }

    std::unique_ptr<QTemporaryDir> root;
    QString appDir;
    Workspace ws;
    std::unique_ptr<TFVedivuvadazFirmWare> window;
};
