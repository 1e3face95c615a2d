#pragma once

#include "base/Result.h"

class Prompts;
class QWidget;
struct Workspace;

// The PROFIBUS GSD step in the window: asks whether a file without input and output bytes is wanted
// at all, where to save the file, and whether to replace existing files, through prompts (each
// question defaults to No), and tells what the written file offers. A refusal (no ParGen.xml
// yet), a ParGen.xml that cannot be read, a file that cannot be written or a written file whose check
// fails is the failure, for the general error report.
Result<void> Create_GSD(const Workspace& ws, Prompts& prompts, QWidget* parent);
