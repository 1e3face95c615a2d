#pragma once

#include <QStringList>

class CliContext;

// Runs the command line given after the program's name: the global options, then one command with
// its arguments. Prints on the context's streams and returns the exit status.
int runCli(CliContext& context, const QStringList& arguments);

// True when the command line runs a command that lays out documents: the program then needs a GUI
// application, which the other commands do without so that they start faster.
bool commandNeedsGui(const QStringList& arguments);
