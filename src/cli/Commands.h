#pragma once

#include "cli/CommandLine.h"

#include <QList>
#include <QString>

// The one table of the command line: the program's own options, every command with its arguments and
// options, and the exit statuses. Parsing, help, usage errors, the README's reference and the manual
// page are all made from it (CommandHelp.h).

// What the program is and how it reads its command line, for the help and the manual page.
struct CliProgram {
    const char* name;
    const char* purpose;     // one line
    const char* description; // paragraphs, separated by an empty line
    const char* conventions; // how options and arguments are read
};
const CliProgram& cliProgram();

// The commands in the order the help lists them.
const QList<CliCommand>& cliCommands();
// The options before the command.
const QList<CliGlobalOption>& cliGlobalOptions();

// An exit status and what it means.
struct CliExitStatus {
    int status;
    const char* meaning;
};
const QList<CliExitStatus>& cliExitStatuses();

// What a command prints with --json, as the README and the manual page show it: its command line after
// "fabricator-cli --workspace ~/gateways", the document it prints, and what the document leaves out.
struct CliJsonExample {
    const char* line;
    const char* output;
    const char* note = ""; // said below the document: what its arrays hold that is not shown
};
const QList<CliJsonExample>& cliJsonExamples();

// Every entry of that name (several when keywords tell them apart); empty for an unknown name.
QList<const CliCommand*> commandsNamed(const QString& name);

int runTexts(CliContext& context, const CliArguments& arguments);
int runList(CliContext& context, const CliArguments& arguments);
int runNew(CliContext& context, const CliArguments& arguments);
int runCopy(CliContext& context, const CliArguments& arguments);
int runExport(CliContext& context, const CliArguments& arguments);
int runImport(CliContext& context, const CliArguments& arguments);
int runDelete(CliContext& context, const CliArguments& arguments);
int runShow(CliContext& context, const CliArguments& arguments);
int runSet(CliContext& context, const CliArguments& arguments);
int runCheck(CliContext& context, const CliArguments& arguments);
int runImage(CliContext& context, const CliArguments& arguments);
int runUpdate(CliContext& context, const CliArguments& arguments);
int runPing(CliContext& context, const CliArguments& arguments);
int runGsd(CliContext& context, const CliArguments& arguments);
int runCheckVersion(CliContext& context, const CliArguments& arguments);
int runPlan(CliContext& context, const CliArguments& arguments);
int runReport(CliContext& context, const CliArguments& arguments);
int runModbusTest(CliContext& context, const CliArguments& arguments);
int runModbusRead(CliContext& context, const CliArguments& arguments);
int runModbusWrite(CliContext& context, const CliArguments& arguments);
