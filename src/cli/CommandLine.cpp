#include "cli/CommandLine.h"

#include "lang/TextIndex.h"
#include "workspace/Workspace.h"

#include <optional>

namespace {

const QLatin1String EndOfOptions("--");
const QLatin1String Help("--help");
const QLatin1String ShortHelp("-h");

// A single dash does not make an option, so a negative number such as -5 can be a word or an
// option's value.
bool isOption(const QString& argument) {
    return argument.startsWith(EndOfOptions) && argument != EndOfOptions;
}

CliProblem problem(int text, const QList<QStringList>& arguments = {}) {
    return CliProblem{text, arguments};
}

// What the reader needs to know of an option, whether of the program or of a command.
struct OptionShape {
    bool takesValue = false;
    bool nonEmpty = false;
};

// One option read from the arguments: its name and value, or the problem.
struct OptionTaken {
    QString name;
    QString value;
    CliProblem problem;
};

// Reads the option at arguments[i] ("--name", "--name=VALUE" or "--name VALUE", i then moves past the
// value) by the rules every option keeps: a known name, not given before, a value where it takes one
// and none where it does not, an empty value only where that may be.
template <typename Find>
OptionTaken takeOption(const QStringList& arguments, qsizetype& i, const Find& find, QStringList& given) {
    OptionTaken taken;
    const QString& argument = arguments.at(i);
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    taken.name = equals < 0 ? argument : argument.left(equals);
    const std::optional<OptionShape> shape = find(taken.name);
    if (!shape) {
        taken.problem = problem(TextIndex::UnknownOption, {{taken.name}});
        return taken;
    }
    if (given.contains(taken.name)) {
        taken.problem = problem(TextIndex::OptionTwice, {{taken.name}});
        return taken;
    }
    given.append(taken.name);
    if (!shape->takesValue) {
        if (equals >= 0)
            taken.problem = problem(TextIndex::OptionTakesNoValue, {{taken.name}});
        return taken;
    }
    if (equals >= 0) {
        taken.value = argument.mid(equals + 1);
    } else if (i + 1 < arguments.size() && !isOption(arguments.at(i + 1)) && arguments.at(i + 1) != EndOfOptions) {
        taken.value = arguments.at(++i);
    } else {
        taken.problem = problem(TextIndex::OptionNeedsValue, {{taken.name}});
        return taken;
    }
    if (shape->nonEmpty && taken.value.isEmpty())
        taken.problem = problem(TextIndex::OptionValueEmpty, {{taken.name}});
    return taken;
}

const CliOption* findOption(const CliCommand& command, QStringView name) {
    for (const CliOption& option : command.options) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

bool isKeyword(const CliArgument& argument) {
    return argument.choices.size() == 1;
}

// One entry's reading of the arguments: the options and the positional words, then the words against
// the declared arguments. keywordsFit says whether the entry's keywords stand where it wants them, so
// that among entries of one name the problem of the one that was meant is told.
struct EntryReading {
    CliReading reading;
    bool keywordsFit = true;
};

EntryReading readEntry(const CliCommand& command, const QStringList& arguments) {
    EntryReading result;
    CliReading& reading = result.reading;
    reading.command = &command;
    reading.arguments = CliArguments(&command);
    const QString name = QLatin1String(command.name);
    QStringList words;
    QStringList given;
    bool optionsEnded = false;
    CliProblem found;
    const auto shapeOf = [&command](const QString& optionName) -> std::optional<OptionShape> {
        const CliOption* option = findOption(command, optionName);
        if (!option)
            return std::nullopt;
        return OptionShape{*option->valueName != 0, option->nonEmpty};
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!optionsEnded && argument == EndOfOptions) {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !isOption(argument)) {
            words.append(argument);
            continue;
        }
        const OptionTaken taken = takeOption(arguments, i, shapeOf, given);
        if (!taken.problem.isEmpty()) {
            found = taken.problem;
            break;
        }
        reading.arguments.add(taken.name, taken.value);
    }

    // The words, in order, against the arguments: first those that must be there, then those that may.
    // A choice is told with the command's keywords before it: "modbus read takes coils or holding".
    QString saying = name;
    qsizetype next = 0;
    for (const CliArgument& argument : command.arguments) {
        const QString argumentName = QLatin1String(argument.name);
        const qsizetype available = words.size() - next;
        const qsizetype take = argument.count == CliArgument::Count::Any ? available : qMin<qsizetype>(1, available);
        if (take == 0 && argument.count == CliArgument::Count::One) {
            if (isKeyword(argument))
                result.keywordsFit = false;
            if (found.isEmpty())
                found = problem(TextIndex::CommandNeeds, {{name}, {argumentName}});
            continue;
        }
        for (qsizetype k = next; k < next + take; ++k) {
            const QString& word = words.at(k);
            if (!argument.choices.isEmpty() && !argument.choices.contains(word)) {
                if (isKeyword(argument))
                    result.keywordsFit = false;
                if (found.isEmpty())
                    found = problem(TextIndex::CommandTakesChoice, {{saying}, argument.choices, {word}});
            } else if (argument.nonEmpty && word.isEmpty() && found.isEmpty()) {
                found = problem(TextIndex::ArgumentEmpty, {{name}, {argumentName}});
            }
            reading.arguments.add(argumentName, word);
        }
        if (isKeyword(argument))
            saying += QLatin1Char(' ') + argument.choices.first();
        next += take;
    }
    if (next < words.size() && found.isEmpty())
        found = problem(TextIndex::NoFurtherArgument, {{name}, {words.at(next)}});

    // What the options need.
    QStringList oneOf;
    QStringList oneOfGiven;
    for (const CliOption& option : command.options) {
        const QString optionName = QLatin1String(option.name);
        if (option.need == CliOption::Need::Required && !given.contains(optionName) && found.isEmpty())
            found = problem(TextIndex::CommandNeeds, {{name}, {optionName}});
        if (option.need == CliOption::Need::OneOf) {
            oneOf.append(optionName);
            if (given.contains(optionName))
                oneOfGiven.append(optionName);
        }
    }
    if (!oneOf.isEmpty() && oneOfGiven.size() != 1 && found.isEmpty()) {
        found = oneOfGiven.isEmpty() ? problem(TextIndex::CommandNeeds, {{name}, oneOf})
                                     : problem(TextIndex::OnlyOneOf, {oneOfGiven});
    }
    reading.problem = found;
    return result;
}

} // namespace

// Compares the name with the declarations and ends the program through qFatal when none matches;
// with QT_NO_DEBUG the body is empty. Without a command, as in a reading that only asks for help,
// there is nothing to compare with.
void CliArguments::checkDeclared([[maybe_unused]] const char* name) const {
#ifndef QT_NO_DEBUG
    if (!m_command)
        return;
    const QLatin1String wanted(name);
    for (const CliArgument& argument : m_command->arguments) {
        if (wanted == QLatin1String(argument.name))
            return;
    }
    for (const CliOption& option : m_command->options) {
        if (wanted == QLatin1String(option.name))
            return;
    }
    qFatal("the command %s declares no argument or option %s", m_command->name, name);
#endif
}

// Empty both for an option that was not given and for one given with an empty text; has() tells
// the two apart.
QString CliArguments::value(const char* name) const {
    checkDeclared(name);
    const QStringList found = m_values.value(QLatin1String(name));
    return found.isEmpty() ? QString() : found.first();
}

QStringList CliArguments::values(const char* name) const {
    checkDeclared(name);
    return m_values.value(QLatin1String(name));
}

bool CliArguments::has(const char* name) const {
    checkDeclared(name);
    return m_values.contains(QLatin1String(name));
}

CliReading readCommandArguments(const QList<const CliCommand*>& entries, const QStringList& arguments) {
    // Help is asked for wherever --help or -h stands among the options.
    for (const QString& argument : arguments) {
        if (argument == EndOfOptions)
            break;
        if (argument == Help || argument == ShortHelp) {
            CliReading help;
            help.command = entries.first();
            help.help = true;
            return help;
        }
    }
    std::optional<EntryReading> meant;
    QStringList keywords;
    for (const CliCommand* entry : entries) {
        EntryReading reading = readEntry(*entry, arguments);
        if (reading.reading.problem.isEmpty())
            return reading.reading;
        for (const CliArgument& argument : entry->arguments) {
            if (isKeyword(argument)) {
                keywords.append(argument.choices.first());
                break;
            }
        }
        if (!meant || (reading.keywordsFit && !meant->keywordsFit))
            meant = std::move(reading);
    }
    // When no entry's keywords stand where it wants them, the keywords themselves are what is missing.
    if (!meant->keywordsFit && entries.size() > 1)
        meant->reading.problem = problem(TextIndex::CommandTakesKeyword,
                                         {{QLatin1String(entries.first()->name) + QStringLiteral(" NAME")}, keywords});
    return meant->reading;
}

CliProgramReading readProgramArguments(const QList<CliGlobalOption>& options, const QStringList& arguments) {
    CliProgramReading reading;
    const auto declared = [&options](QStringView name) -> const CliGlobalOption* {
        for (const CliGlobalOption& option : options) {
            if (name == QLatin1String(option.name))
                return &option;
        }
        return nullptr;
    };
    const auto shapeOf = [&declared](const QString& name) -> std::optional<OptionShape> {
        const CliGlobalOption* option = declared(name);
        if (!option)
            return std::nullopt;
        // A setting never stands for its default by an empty value: an empty directory would be the
        // program's own one.
        return OptionShape{*option->valueName != 0, true};
    };
    // A short name stands for its long one.
    QStringList words = arguments;
    for (QString& word : words) {
        if (word == EndOfOptions || !word.startsWith(QLatin1Char('-')) || word.startsWith(EndOfOptions))
            continue;
        for (const CliGlobalOption& option : options) {
            if (*option.shortName && word == QLatin1String(option.shortName))
                word = QLatin1String(option.name);
        }
    }
    QStringList given;
    qsizetype i = 0;
    for (; i < words.size(); ++i) {
        if (words.at(i) == EndOfOptions) {
            ++i;
            break;
        }
        if (!isOption(words.at(i)))
            break;
        const OptionTaken taken = takeOption(words, i, shapeOf, given);
        if (!taken.problem.isEmpty()) {
            reading.problem = taken.problem;
            return reading;
        }
        const CliGlobalOption* option = declared(taken.name);
        if (option->kind == CliGlobalOption::Kind::Setting) {
            reading.settings.insert(taken.name, taken.value);
            continue;
        }
        if (option->takesWords)
            reading.words = arguments.mid(i + 1);
        else if (i + 1 < words.size())
            reading.problem = problem(TextIndex::NoFurtherArgument, {{arguments.at(i)}, {arguments.at(i + 1)}});
        reading.alone = option;
        return reading;
    }
    if (i == words.size()) {
        reading.problem = problem(TextIndex::NoCommand);
        return reading;
    }
    reading.command = arguments.at(i);
    reading.arguments = arguments.mid(i + 1);
    return reading;
}

QString problemText(const Workspace& ws, const CliProblem& problem) {
    if (problem.isEmpty())
        return {};
    const QString& conjunction = ws.text(TextIndex::ListOr);
    QStringList filled;
    for (const QStringList& words : problem.arguments) {
        filled.append(words.size() < 2 ? words.join(QString())
                                       : words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') +
                                             conjunction + QLatin1Char(' ') + words.last());
    }
    // In one pass, so that a word given that holds "%2" stays as it is.
    const QString& text = ws.text(problem.text);
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype place = i + 1 < text.size() ? text.at(i + 1).digitValue() : -1;
        if (text.at(i) == QLatin1Char('%') && place >= 1 && place <= filled.size()) {
            result += filled.at(place - 1);
            ++i;
        } else {
            result += text.at(i);
        }
    }
    return result;
}
