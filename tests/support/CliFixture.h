#pragma once

#include "CliRunner.h"
#include "ParGenFixture.h"
#include "workspace/Workspace.h"

#include <QTemporaryDir>

// A temporary workspace with the configuration "Cfg" and a command line that works in it; ws holds
// the configuration's paths, as the command line opens it.
struct CliFixture {
    CliFixture() { ParGenFixture::openConfiguration(ws, dir); }

    QTemporaryDir dir;
    Workspace ws;
    CliRunner cli{dir.path()};
};
