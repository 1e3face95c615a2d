#pragma once

#include "base/Result.h"

class Clock;
class Prompts;
class QWidget;
struct Workspace;

// The commissioning sheet from the window: the sheet of the open configuration at the clock's time,
// written where the user chooses in a save dialog (".pdf" added when missing). A refusal (no
// ParGen.xml yet), a file that cannot be read or written is the failure, for the general error report;
// no name chosen ends it quietly.
Result<void> createReport(const Workspace& ws, Prompts& prompts, Clock& clock, QWidget* parent);
