#pragma once

#include "image/USaveBincc.h"
#include "update/UpdateWorkflow.h"

#include <QList>
#include <QString>
#include <optional>

struct Workspace;

// One line of the summary: a caption and its value.
struct SummaryLine {
    QString caption;
    QString value;
};

// What an update is about to write to which device, shown before the updater starts: the
// configuration, the hardware generation, the firmware file with its size (or that it is missing),
// bin/bank.bin with its length and, for the full bank, its checksum, the target (port or address) and
// the options. The files are looked at as they lie on disk, as the updater will read them.
QList<SummaryLine> updateSummary(const Workspace& ws, UpdatePath path, const UpdaterCommand& command);

// Where the open configuration's bin/bank.bin puts the gateway; nothing without a usable image.
std::optional<BankAddress> imageGateway(const Workspace& ws);

// The address to ping before the update, to see whether it is already taken: the one the image
// gives the gateway, when the device is reached at another address. Nothing for a serial update,
// which reaches the device by its port, for an image without an address, or when the two addresses
// are the same.
std::optional<QString> addressToCheck(const std::optional<BankAddress>& gateway, const UpdaterCommand& command);

// A file the updater's command line names that is not there; nothing when all are. Every file an
// updater reads must exist when it starts.
std::optional<QString> missingUpdaterFile(const UpdaterCommand& command);

// The refusal that names a missing file.
Failure missingFileRefusal(const Workspace& ws, const QString& file);
