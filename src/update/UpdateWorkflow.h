#pragma once

#include "base/Result.h"
#include "image/USaveBincc.h"

class StoredParGen;
struct Workspace;

// The hardware generation of the open configuration as a number: Device_Type of ParGen.xml by the
// integer-text rule, 0 when the file, the element or a number is missing. 1 is the generation that
// is updated over Ethernet; the test is numeric, so "01" counts as 1.
Result<int> Select_Type_832(const Workspace& ws);
int Select_Type_832(const StoredParGen& stored);

#include "update/UpdateCommand.h"

// The updater a configuration needs: serial for the generation with jumpers, Ethernet for the one
// with DIP switches.
enum class UpdatePath { Serial, Ethernet };

// Select_Type_832 as an update path.
Result<UpdatePath> updatePathOf(const Workspace& ws);

// What Update Device prepares: the image of the open configuration and the updater that fits its
// hardware generation.
struct PreparedUpdate {
    UpdatePath path = UpdatePath::Serial;
    BankImage image;
};

// The image and the updater of Update Device from one reading of ParGen.xml. Writes nothing, so that
// a caller may still refuse.
Result<PreparedUpdate> buildUpdateImage(const Workspace& ws);

// The first part of Update Device, for the window and the command line alike: buildUpdateImage, then
// the image written to bin/bank.bin. Nothing is written when the image cannot be built; an earlier
// bank.bin stays when the write fails.
Result<PreparedUpdate> prepareUpdate(const Workspace& ws);

// The command lines of the updaters for the open configuration.
UpdaterCommand serialUpdaterCommand(const Workspace& ws, const QString& portName, const UpdateOptions& options);
UpdaterCommand ethernetUpdaterCommand(const Workspace& ws, const QString& address, const UpdateOptions& options);
