#pragma once

#include "base/Result.h"
#include "base/SaveFile.h"
#include "params/GeneralParameters.h"

#include <QDateTime>
#include <QString>

struct Workspace;

// Whole configurations as things to copy, carry to another workspace and throw away. The Open dialog
// and the command line run the same steps. A new configuration is built in a hidden directory inside
// PROJECTS and renamed into place when it is complete, so that a failure leaves no half of one.
namespace ConfigurationTransfer {

// The format of the exported file that this version writes; it reads this one and older ones.
constexpr int ExportFormat = 1;

// A configuration as an exported file holds it.
struct Exported {
    QString name;
    General_Parameters parameters;
};

// Duplicates the configuration source under name: what it is made of, its ParGen.xml and bin/bank.bin
// (each bounded, never through a link), not the log of its updates or what it remembers of a device.
// The name follows the New dialog's rules and texts; a source that is no configuration is refused
// with text 18. Returns the new configuration's directory.
Result<QString> copy(const Workspace& ws, const QString& source, const QString& name);

// The exported file's bytes: the format, the gateway, the configurator's version, the time of the
// export (written in UTC), the configuration's name and its parameters in the order of ParGen.xml.
QByteArray exportDocument(const Exported& configuration, const QDateTime& when);

// The name an export is written to: the chosen name, with ".xml" added when it has no ending of its
// own, so that the import's file dialog, which lists "*.xml", finds it.
QString exportFileName(const QString& chosen);

// Writes the configuration's parameters, as the Set Communication dialog would load them, to
// exportFileName(file), beneath a handle of its directory (saveNamedFile): a link there is refused, or,
// for a file chosen in a file dialog (AtLink::ReplaceTarget), its target is replaced. Returns the path
// written.
Result<QString> exportTo(const Workspace& ws, const QString& name, const QString& file, const QDateTime& when,
                         AtLink atLink = AtLink::Refuse);

// Reads an exported file, bounded. A file that cannot be read, is not an export of this configurator
// (another root, another gateway, a newer format) or is damaged (an element missing or repeated, a
// value in a wrong form) is an Io failure that names the file and says what is wrong.
Result<Exported> readExport(const Workspace& ws, const QString& file);

// Creates the configuration name from an export: its parameters must pass every rule of the Set
// Communication dialog (refused with the first failing rule's text), the name the New dialog's rules;
// an existing configuration is never replaced. ParGen.xml is written as the dialog writes it.
// Returns the new configuration's directory.
Result<QString> importAs(const Workspace& ws, const Exported& configuration, const QString& name);

// Deletes the configuration name with everything in it; links inside it are removed, not followed.
// When it is the open configuration, none is open afterwards. A name that is no configuration is
// refused with text 18.
Result<void> remove(Workspace& ws, const QString& name);

} // namespace ConfigurationTransfer
