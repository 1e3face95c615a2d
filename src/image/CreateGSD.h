#pragma once

class Prompts;
class QWidget;
struct Workspace;

// The PROFIBUS GSD step: takes the byte counts from the open configuration's ParGen.xml, asks where to
// save the file (and whether to replace an existing one) and writes it. Refusals and questions go
// through prompts; a ParGen.xml that cannot be read or a file that cannot be written is thrown as
// AppError for the general error report.
void Create_GSD(const Workspace& ws, Prompts& prompts, QWidget* parent);
