#include "cli/RunCli.h"

#include "base/Product.h"
#include "cli/CliContext.h"
#include "cli/CommandHelp.h"
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "shell/StartUp.h"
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

// The pointer leads into the option table and is kept in ProgramLine, so the table must outlive
// the parsed line.
const CliGlobalOption* findGlobalOption(QStringView name) {
    for (const CliGlobalOption& option : cliGlobalOptions()) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// The program's options before the command, and the command with its arguments.
struct ProgramLine {
    // Empty means that --workspace was not given, since an explicit empty value is reported as a
    // problem; runCli then locates the workspace itself.
    QString workspaceDir;
    // Also empty after an explicit "--language=", which runCli treats as if the option had not
    // been given.
    QString language;
    const CliGlobalOption* alone = nullptr; // an option that does its work instead of a command
    QString problem;                        // wrong usage, when not empty
    QString command;
    QStringList arguments;
};

// The result carries an option that works alone, a problem or a command, never two of them.
// Reading stops at the first argument without leading dashes, so options after the command are
// left for the command's own reading.
ProgramLine readProgramLine(const QStringList& commandLine) {
    ProgramLine line;
    QStringList arguments = commandLine;
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString argument = arguments.takeFirst();
        // For --workspace=/tmp/ws the sign is at 11, so the name is the first 11 characters and
        // the value starts at 12. Without a sign the next argument becomes the value, even one
        // that starts with dashes.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const CliGlobalOption* option = findGlobalOption(name);
        if (!option) {
            line.problem = QStringLiteral("unknown option %1").arg(name);
            return line;
        }
        if (option->kind != CliGlobalOption::Kind::Setting) {
            line.alone = option;
            // Whatever follows is handed over unread, so that --complete can receive an unfinished
            // line with options of its own.
            line.arguments = arguments;
            return line;
        }
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (!arguments.isEmpty()) {
            value = arguments.takeFirst();
        } else {
            line.problem = QStringLiteral("%1 needs a value").arg(name);
            return line;
        }
        // An empty directory would silently stand for the program's own one.
        if (name == QLatin1String("--workspace") && value.isEmpty()) {
            line.problem = QStringLiteral("--workspace needs a directory, not an empty value");
            return line;
        }
        (name == QLatin1String("--workspace") ? line.workspaceDir : line.language) = value;
    }
    if (arguments.isEmpty()) {
        line.problem = QStringLiteral("no command given");
        return line;
    }
    line.command = arguments.takeFirst();
    line.arguments = arguments;
    return line;
}

// Does the work of an option given instead of a command, with the arguments that follow it.
int runAlone(CliContext& context, const CliGlobalOption& option, const QStringList& arguments) {
    // A name that matches no branch below prints the program help, so a new option that works
    // alone needs its own branch.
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
        context.out << programHelp() << Qt::endl;
    return Exit::Done;
}

} // namespace

// main asks this to choose the application object, and runCli reads the same line again
// afterwards. Wrong usage and requests for help therefore just answer false here; runCli reports
// or prints them.
bool commandNeedsGui(const QStringList& commandLine) {
    const ProgramLine line = readProgramLine(commandLine);
    if (line.alone || !line.problem.isEmpty())
        return false;
    const QList<const CliCommand*> entries = commandsNamed(line.command);
    if (entries.isEmpty())
        return false;
    const CliReading reading = readCommandArguments(entries, line.arguments);
    // The command is looked at only once help and a problem are ruled out, the order runCli keeps
    // too.
    return !reading.help && reading.problem.isEmpty() && reading.command->needsGui;
}

int runCli(CliContext& context, const QStringList& commandLine) {
    context.help = programHelp();
    const ProgramLine line = readProgramLine(commandLine);
    if (line.alone)
        return runAlone(context, *line.alone, line.arguments);
    if (!line.problem.isEmpty())
        return context.usageError(line.problem);

    const QList<const CliCommand*> entries = commandsNamed(line.command);
    if (entries.isEmpty())
        return context.usageError(QStringLiteral("unknown command %1").arg(line.command));
    context.help = commandHelp(entries);
    const CliReading reading = readCommandArguments(entries, line.arguments);
    if (reading.help) {
        context.out << context.help << Qt::endl;
        return Exit::Done;
    }
    if (!reading.problem.isEmpty())
        return context.usageError(reading.problem);

    if (!line.language.isEmpty() && !isLanguageName(line.language))
        return context.usageError(QStringLiteral("--language takes the name of a language file in LANGUAGE, "
                                                 "without its directory and its .lng"));

    QString workspaceDir = line.workspaceDir;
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
    if (!line.language.isEmpty()) {
        context.ws.Language_Name = line.language;
        Init_Language(context.ws);
    }
    if (!context.ws.Language_Problem.isEmpty())
        context.warn(context.ws.text(TextIndex::LanguageFileNotUsed).arg(context.ws.Language_Problem));
    return reading.command->run(context, reading.arguments);
}
