#pragma once

#include "base/Result.h"

struct Workspace;

// The hardware generation of the open configuration as a number: Device_Type of ParGen.xml by the
// integer-text rule, 0 when the file, the element or a number is missing. 1 is the generation that
// is updated over Ethernet; the test is numeric, so "01" counts as 1.
Result<int> Select_Type_832(const Workspace& ws);

#include "update/UpdateCommand.h"

class ProgramLauncher;

// The updater a configuration needs: serial for the generation with jumpers, Ethernet for the one
// with DIP switches.
enum class UpdatePath { Serial, Ethernet };

// Select_Type_832 as an update path.
Result<UpdatePath> updatePathOf(const Workspace& ws);

// The first part of Update Device, for the window and the command line alike: builds the image of the
// open configuration, writes bin/bank.bin, then says which updater fits the hardware generation.
// Nothing is written when the image cannot be built; an earlier bank.bin stays when the write fails.
Result<UpdatePath> prepareUpdate(const Workspace& ws);

// The command lines of the updaters for the open configuration.
UpdaterCommand serialUpdaterCommand(const Workspace& ws, const QString& portName, const UpdateOptions& options);
UpdaterCommand ethernetUpdaterCommand(const Workspace& ws, const QString& address, const UpdateOptions& options);

// Starts the updater, with its output going to the configuration's update log, and waits for it.
LaunchResult startUpdater(ProgramLauncher& launcher, const Workspace& ws, const UpdaterCommand& command);
