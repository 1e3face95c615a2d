#pragma once

#include <QString>
#include <QStringList>

class CliContext;

// One command of the command-line companion: its name, its usage line, what it does, and the function
// that runs it with the arguments that follow the command's name; details explain the arguments and
// the command's own meaning of the exit statuses.
struct CliCommand {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(CliContext& context, const QStringList& arguments);
    const char* details = "";
    // The command lays out documents, which needs fonts and so a GUI application (on no display).
    bool needsGui = false;
};

// The commands in the order the usage lists them.
const QList<CliCommand>& cliCommands();

// The whole usage of a command, as its --help prints it and as a usage error repeats it: the usage
// line, what it does, its arguments and the exit statuses.
QString commandHelp(const CliCommand& command);

int runTexts(CliContext& context, const QStringList& arguments);
int runList(CliContext& context, const QStringList& arguments);
int runNew(CliContext& context, const QStringList& arguments);
int runCopy(CliContext& context, const QStringList& arguments);
int runExport(CliContext& context, const QStringList& arguments);
int runImport(CliContext& context, const QStringList& arguments);
int runDelete(CliContext& context, const QStringList& arguments);
int runShow(CliContext& context, const QStringList& arguments);
int runSet(CliContext& context, const QStringList& arguments);
int runCheck(CliContext& context, const QStringList& arguments);
int runImage(CliContext& context, const QStringList& arguments);
int runUpdate(CliContext& context, const QStringList& arguments);
int runPing(CliContext& context, const QStringList& arguments);
int runGsd(CliContext& context, const QStringList& arguments);
int runCheckVersion(CliContext& context, const QStringList& arguments);
int runPlan(CliContext& context, const QStringList& arguments);
int runReport(CliContext& context, const QStringList& arguments);
int runModbus(CliContext& context, const QStringList& arguments);
