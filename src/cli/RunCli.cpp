#include "cli/RunCli.h"

#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/ULanguage.h"
#include "shell/StartUp.h"
#include "workspace/WorkspaceLocation.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString usageText() {
    QString text = QStringLiteral("usage: fabricator-cli [--workspace DIR] [--language NAME] COMMAND [ARGUMENTS]\n\n"
                                  "commands:\n");
    for (const CliCommand& command : cliCommands())
        text += QStringLiteral("  %1\n      %2\n").arg(QLatin1String(command.usage), QLatin1String(command.summary));
    text += QStringLiteral("\nEach command accepts --help.");
    return text;
}

// A workspace named on the command line is made when it does not exist yet, so that a script can
// start a fresh one with its first command; only its last level is made, so that a mistyped path
// creates nothing. Returns the problem, or an empty text.
QString prepareNamedWorkspace(const QString& dir) {
    const QFileInfo info(dir);
    if (info.isDir())
        return {};
    const QString shown = QDir::toNativeSeparators(dir);
    if (info.exists() || info.isSymLink())
        return QStringLiteral("The workspace \"%1\" is not a directory.").arg(shown);
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("The workspace \"%1\" cannot be made: its parent directory does not exist.").arg(shown);
    if (!QDir().mkdir(dir))
        return QStringLiteral("The workspace \"%1\" cannot be made.").arg(shown);
    return {};
}

const CliCommand* findCommand(const QString& name) {
    for (const CliCommand& command : cliCommands()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

// The global options before the command, and the command with its arguments.
struct GlobalOptions {
    QString workspaceDir;
    QString language;
    bool help = false;
    QString problem; // wrong usage, when not empty
    QStringList command;
};

GlobalOptions parseGlobalOptions(const QStringList& commandLine) {
    GlobalOptions options;
    QStringList arguments = commandLine;
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--help")) {
            options.help = true;
            return options;
        }
        if (option != QLatin1String("--workspace") && option != QLatin1String("--language")) {
            options.problem = QStringLiteral("unknown option %1").arg(option);
            return options;
        }
        if (arguments.isEmpty()) {
            options.problem = QStringLiteral("%1 needs a value").arg(option);
            return options;
        }
        (option == QLatin1String("--workspace") ? options.workspaceDir : options.language) = arguments.takeFirst();
    }
    if (arguments.isEmpty())
        options.problem = QStringLiteral("no command given");
    options.command = arguments;
    return options;
}

} // namespace

bool commandNeedsGui(const QStringList& commandLine) {
    const GlobalOptions options = parseGlobalOptions(commandLine);
    if (options.help || !options.problem.isEmpty())
        return false;
    const CliCommand* command = findCommand(options.command.first());
    return command && command->needsGui && !options.command.contains(QLatin1String("--help"));
}

int runCli(CliContext& context, const QStringList& commandLine) {
    const GlobalOptions options = parseGlobalOptions(commandLine);
    if (options.help) {
        context.out << usageText() << Qt::endl;
        return Exit::Done;
    }
    if (!options.problem.isEmpty())
        return context.usageError(options.problem, usageText());
    QString workspaceDir = options.workspaceDir;
    const QString& language = options.language;
    QStringList arguments = options.command;

    const QString name = arguments.takeFirst();
    const CliCommand* command = findCommand(name);
    if (!command)
        return context.usageError(QStringLiteral("unknown command %1").arg(name), usageText());
    if (arguments.contains(QLatin1String("--help"))) {
        context.out << commandHelp(*command) << Qt::endl;
        return Exit::Done;
    }
    context.help = commandHelp(*command);

    if (!language.isEmpty() && !isLanguageName(language))
        return context.usageError(QStringLiteral("--language takes the name of a language file in LANGUAGE, "
                                                 "without its directory and its .lng"),
                                  usageText());

    if (workspaceDir.isEmpty()) {
        const WorkspaceLocation location = locateWorkspace(context.programDir);
        prepareWorkspace(location);
        workspaceDir = location.dir;
    } else if (const QString problem = prepareNamedWorkspace(workspaceDir); !problem.isEmpty()) {
        return context.fail(Exit::IoError, problem);
    }
    if (const Result<void> started = startWorkspace(context.ws, QDir(workspaceDir).absolutePath()); !started)
        context.err << QStringLiteral("warning: %1; the default settings are used").arg(started.error()) << Qt::endl;
    if (!language.isEmpty()) {
        context.ws.Language_Name = language;
        Init_Language(context.ws);
    }
    return command->run(context, arguments);
}
