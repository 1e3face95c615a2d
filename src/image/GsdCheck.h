#pragma once

#include "base/Result.h"
#include "image/UProfibus_GSD.h"

#include <QByteArray>
#include <QString>

struct Workspace;

// What a GSD file offers the master: its modules and its input and output byte counts.
struct GsdSummary {
    QList<GsdModule> modules;
    int byteIn = 0;
    int byteOut = 0;
};

// Reads a GSD file of this gateway back and checks what a master's engineering tool relies on: ASCII
// only, every line ended by CR LF, the mandatory keywords present, no more modules than Max_Module,
// and the modules' lengths adding up to Max_Input_Len and Max_Output_Len. A failure says what is wrong,
// in the language of the workspace; a file that cannot be read is a failure too.
Result<GsdSummary> checkGsdFile(const Workspace& ws, const QString& path);
Result<GsdSummary> checkGsdText(const Workspace& ws, const QByteArray& bytes);
