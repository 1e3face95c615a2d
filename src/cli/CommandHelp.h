#pragma once

#include "cli/CommandLine.h"

#include <QString>

// The texts made from the command table (Commands.h): nothing here knows a command by name.

// The command as its usage line shows it, without the program's name: "gsd NAME FILE [--force]".
QString usageLine(const CliCommand& command);

// How the program is called with a command: "fabricator-cli [--workspace DIR] ... COMMAND [ARGUMENTS]".
QString programUsage();

// The program's help: how it is called, its options, every command with what it does, the exit
// statuses, and its files with the workspace it uses (workspaceDir).
QString programHelp(const QString& workspaceDir);

// The whole usage of a command (of every entry of its name), as its --help prints it and a usage error
// repeats it: the usage line, what it does, its arguments and options, its notes, the exit statuses.
QString commandHelp(const QList<const CliCommand*>& entries);

// The command reference of the README, in Markdown: how the program is called, its options, a table of
// the commands, the exit statuses. The README holds it between two marks (scripts/cli-reference).
QString markdownReference();

// The manual page fabricator-cli(1), in roff (man macros): every option, command and exit status.
QString manualPage();
