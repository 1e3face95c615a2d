#pragma once

// The PROFIBUS device description (GSD file) of the gateway. The text is fixed for this model except
// for the size figures and the module list, which follow from the input and output byte counts: the
// data are offered as modules of at most 64 bytes, input modules first.
//
// The GUI's Create_GSD (windows/CreateGSD.h), the command line's gsd and the series plan all run
// these steps through runGsdStep (image/GsdStep.h):
//     readGsdByteCounts(ws, File_ParGen) -> GSD_Byte_IN, GSD_Byte_OUT
//     gsdFileName(chosen name)           -> the path, with ".gsd" appended when it is missing
//     gsdNeedsOverwriteQuestion(path)    -> ask before replacing an existing file
//     Write_GSD_File(path), then checkGsdFile(ws, path) reads the written file back

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "base/Result.h"
#include "base/SaveFile.h"

struct Workspace;

// The PROFIBUS input and output byte counts of the file being written.
extern int GSD_Byte_IN;
extern int GSD_Byte_OUT;

// Sets GSD_Byte_IN and GSD_Byte_OUT from Profi_NB_IN and Profi_NB_OUT of the parameters file; a
// missing element or a text that is not an integer gives 0. A failure says why (the file cannot be
// read or parsed, or a count is above the 244 bytes of a PROFIBUS DP slave); the counts are then 0.
Result<void> readGsdByteCounts(const QString& parGenPath);
// The same for a file of ws's configurations, read beneath the handle of its PROJECTS.
Result<void> readGsdByteCounts(const Workspace& ws, const QString& parGenPath);

// The name the file is written to: the chosen name when it ends in ".gsd" in any letter case,
// otherwise the chosen name with ".gsd" appended.
QString gsdFileName(const QString& chosen);

// True when a file of that name exists, so that the user must agree to replace it.
bool gsdNeedsOverwriteQuestion(const QString& path);

// The number of modules of one side: 64 bytes a module, none for a count of 0 or less.
int gsdModuleCount(int byteCount);

// One module of the description: its number (also its slot), whether it carries input data, and its
// byte count (1 to 64).
struct GsdModule {
    int number = 0;
    bool input = true;
    int bytes = 0;
    bool operator==(const GsdModule&) const = default;

    // The name the master's engineering tool lists ("DI  (PORT1)"), without the file's padding.
    QString name() const;
    // The module's configuration bytes as the file gives them ("0x42,0x3F,0x00,0x01").
    QString configurationBytes() const;
};

// The modules for the given byte counts in slot order: input modules first, 64 bytes each but the
// last of a side.
QList<GsdModule> gsdModules(int byteIn, int byteOut);

// The lines of the file for the given byte counts.
QStringList gsdLines(int byteIn, int byteOut);
// The file for the given byte counts: every line ends with CR LF; ASCII.
QByteArray gsdFileContents(int byteIn, int byteOut);

// Writes the file for GSD_Byte_IN and GSD_Byte_OUT to path, replacing it only when everything was
// written, beneath a handle of its directory (saveNamedFile): a link at path is refused, or, for a
// file chosen in a file dialog, its target is replaced.
Result<void> Write_GSD_File(const QString& path, AtLink atLink = AtLink::Refuse);
