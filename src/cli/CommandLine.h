#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class CliContext;
class CliArguments;

// The command line's declarations: each command says once what it takes, and the reader, every help
// text, the usage errors, the README's reference and the manual page are made from that (Commands.cpp
// holds the table, docs/house-style.md says how to add to it).

// What a value is, so that the shell's completion can offer what fits there (fabricator-cli --complete).
enum class CliValue {
    Text,          // nothing to offer
    Configuration, // an existing configuration of the workspace
    File,
    Directory,
    Language,     // a language file of the workspace, without its .lng
    SerialPort,   // a port of this computer
    Element,      // Element=value: an element of ParGen.xml not assigned yet, then its value
    UpdateOptions // a comma-separated subset of the updaters' options
};

// A positional argument. A keyword (one choice, such as "test") is a word that must stand there.
struct CliArgument {
    enum class Count {
        One,      // exactly one
        Optional, // zero or one, after every One
        Any       // zero or more, last
    };
    const char* name;             // as the usage shows it: NAME, FILE.csv, Element=value
    const char* description = ""; // for the help; empty: not listed
    Count count = Count::One;
    QStringList choices = {}; // the words it may be; empty: any text
    bool nonEmpty = false;    // an empty text is wrong usage
    CliValue value = CliValue::Text;
};

// An option: a flag (--force) or an option with a value (--gsd DIR, also --gsd=DIR).
struct CliOption {
    enum class Need {
        Optional,
        Required, // wrong usage without it
        OneOf     // exactly one of the command's OneOf options must be given
    };
    const char* name;           // with its dashes: --port
    const char* valueName = ""; // PORT; empty for a flag
    const char* description = "";
    Need need = Need::Optional;
    bool nonEmpty = false; // an empty value is wrong usage
    CliValue value = CliValue::Text;
};

// One command: its name, what it does in one or two sentences, what it takes, further notes for its
// help (what the exit statuses mean for it), and the function that runs it. Several entries may share
// a name when keywords tell them apart (NAME test, NAME read ...).
struct CliCommand {
    const char* name;
    const char* summary;
    QList<CliArgument> arguments;
    QList<CliOption> options;
    const char* notes;
    int (*run)(CliContext& context, const CliArguments& arguments);
    // The command lays out documents, which needs fonts and so a GUI application (on no display).
    bool needsGui = false;
};

// An option of the program itself, before the command.
struct CliGlobalOption {
    enum class Kind {
        Setting, // takes its value and goes on to the command
        Alone,   // does its work instead of a command (--help, --version); nothing may follow it
        Hidden   // as Alone, but not shown: writes the reference of the README or the manual page, or
                 // answers the shell's completion
    };
    const char* name;
    const char* valueName;
    const char* description;
    Kind kind;
    CliValue value = CliValue::Text;
    const char* shortName = ""; // -h for --help
    bool takesWords = false;    // the words after it are its own (--complete)
};

// What makes a command line wrong usage: a text of the table and what fills its %1, %2 ... An
// argument of several words is a choice among them, joined with the table's "or" when it is told.
struct CliProblem {
    int text = -1; // none
    QList<QStringList> arguments;

    bool isEmpty() const { return text < 0; }
};

// What a command line gave one command: the positional arguments by their declared names, the options
// by theirs. Asking for a name the command does not declare is a fault of the program (checked in
// debug builds).
class CliArguments {
public:
    explicit CliArguments(const CliCommand* command = nullptr)
        : m_command(command) {}

    // The argument's or option's value; an empty text when it was not given.
    QString value(const char* name) const;
    // Every value of an argument that repeats.
    QStringList values(const char* name) const;
    // Whether the argument or option was given.
    bool has(const char* name) const;

    void add(const QString& name, const QString& value) { m_values[name].append(value); }

private:
    void checkDeclared(const char* name) const;

    const CliCommand* m_command;
    QHash<QString, QStringList> m_values;
};

// The outcome of reading a command's arguments: the entry they fit and what they gave, help asked
// for, or the problem that makes them wrong usage.
struct CliReading {
    const CliCommand* command = nullptr;
    CliArguments arguments;
    bool help = false;
    CliProblem problem;
};

// Reads the arguments that follow a command's name against every entry of that name. An argument
// that begins with "--" is an option; "--" alone ends the options, so that a name beginning with
// "--" can still be given. --help or -h among the options asks for the command's help.
CliReading readCommandArguments(const QList<const CliCommand*>& entries, const QStringList& arguments);

// What the program's own options before the command gave: the settings by name, and the command with
// its arguments, or the option that does its work instead of a command with the words it takes.
struct CliProgramReading {
    QHash<QString, QString> settings; // by the option's name: "--workspace"
    const CliGlobalOption* alone = nullptr;
    QStringList words; // after an option that takes words
    QString command;
    QStringList arguments;
    CliProblem problem;
};

// Reads the program's options by the rules the commands' options keep: --name VALUE or --name=VALUE,
// no option twice, no empty value, -- ends them; the first word that is no option is the command. An
// option that stands alone takes nothing after it.
CliProgramReading readProgramArguments(const QList<CliGlobalOption>& options, const QStringList& arguments);

struct Workspace;
// The problem in the workspace's language: "copy needs NEW".
QString problemText(const Workspace& ws, const CliProblem& problem);
