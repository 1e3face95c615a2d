/*
 * Works out what may stand in the last word of a partly typed command line. completeCommandLine
 * hands the words to a Completer, which walks the settings before the command, looks up the
 * command's table entries and passes the rest to afterCommand; valuesOf supplies the values of
 * options and arguments. The candidates are gathered largely without regard to what is typed, and
 * completeCommandLine then keeps those that begin with it. A --workspace setting has to be read
 * before configurations or languages are listed, because workspace() depends on it.
 */
#include "cli/Completion.h"

#include "cli/Commands.h"
#include "lang/ULanguage.h"
#include "params/StoredParGen.h"
#include "seams/SerialPortLister.h"
#include "update/UpdateCommand.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLocation.h"

#include <QDir>

#include <algorithm>

namespace {

// The name of an option as given: "--gsd=DIR" is the option --gsd.
QString optionName(const QString& word) {
    return word.section(QLatin1Char('='), 0, 0);
}

bool hasJoinedValue(const QString& word) {
    return word.contains(QLatin1Char('='));
}

// What completion needs to know of an option: whether a value follows it, and of what kind.
struct OptionShape {
    bool takesValue = false;
    CliValue value = CliValue::Text;
};

// Serves one command line: complete sets m_workspaceDir on its way and never clears it, so a
// second call on the same object would start with the workspace of the first.
class Completer {
public:
    Completer(const QString& programDir, SerialPortLister& ports)
        : m_programDir(programDir)
        , m_ports(ports) {}

    // Everything that may stand in the last word, whatever has been typed of it.
    CliCompletion complete(const QStringList& words);

private:
    // What fits a value of that kind, given what is typed of it and the command's positional words.
    CliCompletion valuesOf(CliValue value, const QString& current = {}, const QStringList& positionals = {});
    CliCompletion afterCommand(const QList<const CliCommand*>& entries, const QStringList& given,
                               const QString& current);
    Workspace workspace() const;

    QString m_programDir;
    SerialPortLister& m_ports;
    QString m_workspaceDir; // named with --workspace
};

Workspace Completer::workspace() const {
    Workspace ws;
    ws.setAppDir(m_workspaceDir.isEmpty() ? locateWorkspace(m_programDir).dir : m_workspaceDir);
    return ws;
}

// Files and directories come back as a kind without words, which leaves the listing to the shell;
// free text comes back as an empty list of words, so nothing is offered.
CliCompletion Completer::valuesOf(CliValue value, const QString& current, const QStringList& positionals) {
    CliCompletion completion;
    switch (value) {
    case CliValue::Text:
        break;
    case CliValue::File:
        completion.kind = CliCompletion::Kind::Files;
        break;
    case CliValue::Directory:
        completion.kind = CliCompletion::Kind::Directories;
        break;
    case CliValue::Configuration:
        completion.words = Configurations::list(workspace().Projects_Dir);
        break;
    case CliValue::Language:
        for (const QString& file :
             QDir(workspace().Language_Dir).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name)) {
            const QString name = file.chopped(4);
            if (isLanguageName(name))
                completion.words.append(name);
        }
        break;
    case CliValue::SerialPort:
        completion.words = m_ports.portNames();
        std::sort(completion.words.begin(), completion.words.end());
        break;
    case CliValue::Element:
        // Each element once; its value follows the "=".
        for (int i = 0; i < ParGenElementCount; ++i) {
            const QString name = parGenElementName(ParGenElement(i));
            // The "=" is part of the comparison, so "AB=5" marks AB as assigned but not an element
            // named A.
            const bool assigned = std::any_of(positionals.cbegin(), positionals.cend(), [&name](const QString& word) {
                return word.startsWith(name + QLatin1Char('='));
            });
            if (!assigned)
                completion.words.append(name + QLatin1Char('='));
        }
        break;
    case CliValue::UpdateOptions: {
        // The list so far, and each option it does not hold yet after it.
        const QString head = current.left(current.lastIndexOf(QLatin1Char(',')) + 1);
        // With "a,b,c" typed, head is "a,b," and chosen holds a and b. Without a comma lastIndexOf
        // gives -1, head is empty and each option is offered bare. The candidates repeat head
        // because completeCommandLine compares them with the whole word typed, not with the part
        // after the last comma.
        const QStringList chosen = head.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& name : updateOptionNames()) {
            if (!chosen.contains(name))
                completion.words.append(head + name);
        }
        break;
    }
    }
    return completion;
}

// Whether the positional words given so far fit the entry: each keyword where the entry has one.
bool fits(const CliCommand& entry, const QStringList& positionals) {
    for (qsizetype i = 0; i < positionals.size(); ++i) {
        // Words beyond the last argument fit only if that argument repeats, and the first of them
        // settles the answer because the rest fall to the same argument. An entry without
        // arguments fits no positional word.
        if (i >= entry.arguments.size())
            return !entry.arguments.isEmpty() && entry.arguments.last().count == CliArgument::Count::Any;
        const QStringList& choices = entry.arguments.at(i).choices;
        if (!choices.isEmpty() && !choices.contains(positionals.at(i)))
            return false;
    }
    // Fewer words than arguments fit too, as the line is still being typed.
    return true;
}

CliCompletion Completer::afterCommand(const QList<const CliCommand*>& entries, const QStringList& given,
                                      const QString& current) {
    const auto shapeOf = [&entries](const QString& name) -> std::optional<OptionShape> {
        // The first entry with the option settles its shape for all of them. An option that no
        // entry has gives nullopt and is passed over as if it took no value.
        for (const CliCommand* entry : entries) {
            for (const CliOption& option : entry->options) {
                if (name == QLatin1String(option.name))
                    return OptionShape{*option.valueName != 0, option.value};
            }
        }
        return std::nullopt;
    };

    QStringList positionals;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QString& word = given.at(i);
        // A word with a single dash, such as "-5", is positional here, and after "--" every word
        // is.
        if (optionsEnded || !word.startsWith(QLatin1String("--"))) {
            positionals.append(word);
        } else if (word == QLatin1String("--")) {
            optionsEnded = true;
        } else if (const std::optional<OptionShape> shape = shapeOf(optionName(word));
                   shape && shape->takesValue && !hasJoinedValue(word)) {
            if (i + 1 == given.size())
                return valuesOf(shape->value, current); // the word being typed is the option's value
            // Steps over the value; counted as a positional word, it would move each later
            // argument one slot on.
            ++i;
        }
    }

    CliCompletion completion;
    // A single dash typed already asks for the options, unless "--" has ended them.
    if (!optionsEnded && current.startsWith(QLatin1Char('-'))) {
        for (const CliCommand* entry : entries) {
            if (!fits(*entry, positionals))
                continue;
            for (const CliOption& option : entry->options)
                completion.words.append(QLatin1String(option.name));
        }
        completion.words.append(QStringLiteral("--help"));
        return completion;
    }
    for (const CliCommand* entry : entries) {
        if (!fits(*entry, positionals))
            continue;
        // The count of positional words is the index of the argument being typed: after two of
        // them it is slot 2, the third.
        const qsizetype slot = positionals.size();
        const CliArgument* argument = nullptr;
        if (slot < entry->arguments.size())
            argument = &entry->arguments.at(slot);
        else if (!entry->arguments.isEmpty() && entry->arguments.last().count == CliArgument::Count::Any)
            argument = &entry->arguments.last();
        if (!argument)
            continue;
        if (!argument->choices.isEmpty()) {
            completion.words += argument->choices;
            continue;
        }
        CliCompletion values = valuesOf(argument->value, current, positionals);
        // A completion has one kind, so the first fitting entry that wants files or directories
        // decides, and words gathered from earlier entries are dropped.
        if (values.kind != CliCompletion::Kind::Words)
            return values;
        completion.words += values.words;
    }
    return completion;
}

CliCompletion Completer::complete(const QStringList& words) {
    QStringList before = words;
    // The word being typed is set aside, so the walk below reads finished words only.
    const QString current = before.isEmpty() ? QString() : before.takeLast();

    // The program's settings before the command.
    qsizetype i = 0;
    // Kept apart from i, since after a bare "--" a word with a dash no longer asks for settings.
    bool settingsEnded = false;
    while (i < before.size() && before.at(i).startsWith(QLatin1String("--"))) {
        const QString& word = before.at(i);
        if (word == QLatin1String("--")) {
            ++i;
            settingsEnded = true;
            break;
        }
        const CliGlobalOption* found = nullptr;
        for (const CliGlobalOption& option : cliGlobalOptions()) {
            if (optionName(word) == QLatin1String(option.name))
                found = &option;
        }
        if (!found || found->kind != CliGlobalOption::Kind::Setting)
            return {}; // wrong usage, or an option that stands alone: nothing follows
        QString value;
        if (hasJoinedValue(word)) {
            // Takes everything after the first "=", so a value may hold more of them:
            // "--workspace=a=b" gives "a=b".
            value = word.section(QLatin1Char('='), 1);
            ++i;
        } else if (i + 1 == before.size()) {
            return valuesOf(found->value); // the word being typed is the setting's value
        } else {
            value = before.at(i + 1);
            i += 2;
        }
        if (optionName(word) == QLatin1String("--workspace"))
            m_workspaceDir = value;
    }

    CliCompletion completion;
    if (i == before.size()) {
        if (current.startsWith(QLatin1Char('-')) && !settingsEnded) {
            for (const CliGlobalOption& option : cliGlobalOptions()) {
                if (option.kind != CliGlobalOption::Kind::Hidden)
                    completion.words.append(QLatin1String(option.name));
            }
        } else {
            for (const CliCommand& command : cliCommands()) {
                // A name with several table entries is offered once.
                if (!completion.words.contains(QLatin1String(command.name)))
                    completion.words.append(QLatin1String(command.name));
            }
        }
    } else {
        const QList<const CliCommand*> entries = commandsNamed(before.at(i));
        if (entries.isEmpty())
            return {};
        completion = afterCommand(entries, before.mid(i + 1), current);
    }
    return completion;
}

} // namespace

CliCompletion completeCommandLine(const QStringList& words, const QString& programDir, SerialPortLister& ports) {
    CliCompletion completion = Completer(programDir, ports).complete(words);
    const QString current = words.isEmpty() ? QString() : words.last();
    QStringList offered;
    for (const QString& word : std::as_const(completion.words)) {
        // The comparison heeds case, an empty current lets each word through, and the order of
        // gathering is kept.
        if (word.startsWith(current) && !offered.contains(word))
            offered.append(word);
    }
    completion.words = offered;
    return completion;
}

QString completionText(const CliCompletion& completion) {
    QString text;
    switch (completion.kind) {
    case CliCompletion::Kind::Words:
        text = QStringLiteral("words\n");
        break;
    case CliCompletion::Kind::Files:
        text = QStringLiteral("files\n");
        break;
    case CliCompletion::Kind::Directories:
        text = QStringLiteral("directories\n");
        break;
    }
    for (const QString& word : completion.words)
        text += word + QLatin1Char('\n');
    return text;
}
