#include "cli/RunCli.h"

#include "base/Product.h"
#include "cli/CliContext.h"
#include "cli/CommandHelp.h"
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "shell/StartUp.h"
#include "workspace/Settings.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLocation.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A workspace named on the command line is made when it does not exist yet, so that a script can
// start a fresh one with its first command; only its last level is made, so that a mistyped path
// creates nothing. Whether it was made.
Result<bool> prepareNamedWorkspace(const QString& dir) {
    const QFileInfo info(dir);
    if (info.isDir())
        return false;
    const QString shown = QDir::toNativeSeparators(dir);
    if (info.exists() || info.isSymLink())
        return ioFailure(QStringLiteral("The workspace \"%1\" is not a directory.").arg(shown));
    if (!QFileInfo(info.absolutePath()).isDir())
        return ioFailure(
            QStringLiteral("The workspace \"%1\" cannot be made: its parent directory does not exist.").arg(shown));
    if (!QDir().mkdir(dir))
        return ioFailure(QStringLiteral("The workspace \"%1\" cannot be made.").arg(shown));
    return true;
}

// The language a usage error is told in: the one the command line names, else the workspace's. The
// workspace is only read, and nothing is made: the command does not run.
void readMessageLanguage(CliContext& context, const QHash<QString, QString>& settings) {
    Workspace& ws = context.ws;
    const QString named = settings.value(QStringLiteral("--workspace"));
    ws.Shipped_Language_Dir = shippedLanguagesDir(context.programDir);
    ws.setAppDir(QDir(named.isEmpty() ? locateWorkspace(context.programDir).dir : named).absolutePath());
    // A settings file that cannot be read leaves the default language; the command would say why.
    (void)Load_Setting(ws);
    const QString language = settings.value(QStringLiteral("--language"));
    if (isLanguageName(language))
        ws.Language_Name = language;
    Init_Language(ws);
}

// Does the work of an option given instead of a command, with the arguments that follow it and the
// settings before it.
int runAlone(CliContext& context, const CliGlobalOption& option, const QStringList& arguments,
             const QHash<QString, QString>& settings) {
    const QLatin1String name(option.name);
    if (name == QLatin1String("--version"))
        context.out << Product::Version << Qt::endl;
    else if (name == QLatin1String("--help-man"))
        context.out << manualPage() << Qt::flush;
    else if (name == QLatin1String("--help-markdown"))
        context.out << markdownReference() << Qt::flush;
    else if (name == QLatin1String("--complete"))
        context.out << completionText(completeCommandLine(arguments, context.programDir, context.seams.serialPorts))
                    << Qt::flush;
    else
        context.out << programHelp(settings.contains(QStringLiteral("--workspace"))
                                       ? QDir(settings.value(QStringLiteral("--workspace"))).absolutePath()
                                       : locateWorkspace(context.programDir).dir)
                    << Qt::endl;
    return Exit::Done;
}

} // namespace

bool commandNeedsGui(const QStringList& commandLine) {
    const CliProgramReading line = readProgramArguments(cliGlobalOptions(), commandLine);
    if (line.alone || !line.problem.isEmpty())
        return false;
    const QList<const CliCommand*> entries = commandsNamed(line.command);
    if (entries.isEmpty())
        return false;
    const CliReading reading = readCommandArguments(entries, line.arguments);
    return !reading.help && reading.problem.isEmpty() && reading.command->needsGui;
}

int runCli(CliContext& context, const QStringList& commandLine) {
    context.usage = programUsage();
    const CliProgramReading line = readProgramArguments(cliGlobalOptions(), commandLine);
    if (line.alone && line.problem.isEmpty())
        return runAlone(context, *line.alone, line.words, line.settings);

    CliProblem problem = line.problem;
    CliReading reading;
    if (problem.isEmpty()) {
        const QList<const CliCommand*> entries = commandsNamed(line.command);
        if (entries.isEmpty()) {
            problem = CliProblem{TextIndex::UnknownCommand, {{line.command}}};
        } else {
            reading = readCommandArguments(entries, line.arguments);
            if (reading.help) {
                context.out << commandHelp(entries) << Qt::endl;
                return Exit::Done;
            }
            context.usage = QLatin1String(cliProgram().name) + QLatin1Char(' ') + usageLine(*reading.command);
            problem = reading.problem;
        }
    }
    const QString language = line.settings.value(QStringLiteral("--language"));
    if (problem.isEmpty() && line.settings.contains(QStringLiteral("--language")) && !isLanguageName(language))
        problem = CliProblem{TextIndex::LanguageNotAName, {{QStringLiteral("--language")}}};
    if (!problem.isEmpty()) {
        readMessageLanguage(context, line.settings);
        return context.usageError(problem);
    }

    QString workspaceDir = line.settings.value(QStringLiteral("--workspace"));
    context.ws.Shipped_Language_Dir = shippedLanguagesDir(context.programDir);
    if (workspaceDir.isEmpty()) {
        const WorkspaceLocation location = locateWorkspace(context.programDir);
        prepareWorkspace(location);
        workspaceDir = location.dir;
    } else if (const Result<bool> made = prepareNamedWorkspace(workspaceDir); !made) {
        return context.fail(made.failure());
    } else if (*made) {
        // A new workspace has the shipped languages, as the per-user one gets them on first use.
        copyShippedLanguages(context.ws.Shipped_Language_Dir, workspaceDir + QStringLiteral("/LANGUAGE"));
    }
    // What a writer finds and leaves alone on its way (a journal this program did not write) is told as
    // a warning.
    context.ws.warn = [&context](const QString& text) { context.warn(text); };
    if (const Result<void> started = startWorkspace(context.ws, QDir(workspaceDir).absolutePath()); !started)
        context.warn(QStringLiteral("%1; the default settings are used").arg(started.error()));
    if (!language.isEmpty()) {
        context.ws.Language_Name = language;
        Init_Language(context.ws);
    }
    if (!context.ws.Language_Problem.isEmpty())
        context.warn(context.ws.text(TextIndex::LanguageFileNotUsed).arg(context.ws.Language_Problem));
    return reading.command->run(context, reading.arguments);
}
