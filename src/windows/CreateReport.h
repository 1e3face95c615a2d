#pragma once

#include "base/Result.h"

#include <QString>

class Clock;
class Prompts;
class QWidget;
struct Workspace;

// The commissioning sheet from the window: the sheet of the open configuration at the clock's time,
// written where the user chooses in a save dialog (".pdf" added when missing), an existing file only
// after the overwrite question (default No). Returns the path written, or an empty path when nothing
// was written because the user gave no name or kept the existing file. A refusal (no ParGen.xml yet),
// a file that cannot be read or written is the failure, for the general error report.
Result<QString> createReport(const Workspace& ws, Prompts& prompts, Clock& clock, QWidget* parent);
