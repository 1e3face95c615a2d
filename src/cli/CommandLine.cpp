/*
 * Turns the words after a command's name into values filed under the declared names, or into one
 * problem text. readCommandArguments looks for --help first, then lets readEntry try each entry of
 * the name and returns the first reading without a problem; when none fits, it chooses which
 * entry's problem to tell. readEntry sorts the options from the plain words, deals the words out
 * to the declared arguments and then checks what the options need. The values are read back by
 * name through CliArguments.
 */
#include "cli/CommandLine.h"

#include <optional>

namespace {

const QLatin1String EndOfOptions("--");

// A single dash does not make an option, so a negative number such as -5 can be a word or an
// option's value.
bool isOption(const QString& argument) {
    return argument.startsWith(EndOfOptions) && argument != EndOfOptions;
}

// Joins test, read and write as "test, read or write"; one word comes back alone, and an empty
// list gives an empty text.
QString orList(const QStringList& words, const QString& conjunction) {
    if (words.size() < 2)
        return words.join(QString());
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') + conjunction +
           QLatin1Char(' ') + words.last();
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

// Keeps the first problem found. A bad option ends the reading of the line, but the words gathered
// so far are still matched, because the caller needs keywordsFit as well.
EntryReading readEntry(const CliCommand& command, const QStringList& arguments) {
    EntryReading result;
    CliReading& reading = result.reading;
    reading.command = &command;
    reading.arguments = CliArguments(&command);
    const QString name = QLatin1String(command.name);
    QStringList words;
    QStringList given;
    bool optionsEnded = false;
    QString problem;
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
        // Only the first equals sign divides, so --gsd=a=b gives the value a=b.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString optionName = equals < 0 ? argument : argument.left(equals);
        const CliOption* option = findOption(command, optionName);
        if (!option) {
            problem = QStringLiteral("unknown option %1").arg(optionName);
            break;
        }
        if (given.contains(optionName)) {
            problem = QStringLiteral("%1 is given twice").arg(optionName);
            break;
        }
        given.append(optionName);
        QString value;
        if (!*option->valueName) {
            if (equals >= 0) {
                problem = QStringLiteral("%1 takes no value").arg(optionName);
                break;
            }
        } else if (equals >= 0) {
            // May be empty: --options= gives an empty text, which passes unless the option is
            // declared nonEmpty.
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size() && !isOption(arguments.at(i + 1)) && arguments.at(i + 1) != EndOfOptions) {
            // The next argument is used up here, so that it does not count as a word as well. A
            // value that begins with -- has to be joined with = instead.
            value = arguments.at(++i);
        } else {
            problem = QStringLiteral("%1 needs a value").arg(optionName);
            break;
        }
        if (option->nonEmpty && value.isEmpty()) {
            problem = QStringLiteral("%1 needs a value").arg(optionName);
            break;
        }
        // A flag is filed with an empty text, so has() finds it although value() is empty.
        reading.arguments.add(optionName, value);
    }

    // The words, in order, against the arguments: first those that must be there, then those that may.
    qsizetype next = 0;
    for (const CliArgument& argument : command.arguments) {
        const QString argumentName = QLatin1String(argument.name);
        const qsizetype available = words.size() - next;
        const qsizetype take = argument.count == CliArgument::Count::One        ? qMin<qsizetype>(1, available)
                               : argument.count == CliArgument::Count::Optional ? qMin<qsizetype>(1, available)
                                                                                : available;
        // The loop goes on after a missing argument, so that a missing keyword further on still
        // clears keywordsFit.
        if (take == 0 && argument.count == CliArgument::Count::One) {
            if (isKeyword(argument))
                result.keywordsFit = false;
            if (problem.isEmpty())
                problem = QStringLiteral("%1 needs %2").arg(name, argumentName);
            continue;
        }
        for (qsizetype k = next; k < next + take; ++k) {
            const QString& word = words.at(k);
            if (!argument.choices.isEmpty() && !argument.choices.contains(word)) {
                if (isKeyword(argument))
                    result.keywordsFit = false;
                if (problem.isEmpty())
                    problem = QStringLiteral("%1 takes %2 for %3, not \"%4\"")
                                  .arg(name, orList(argument.choices, QStringLiteral("or")), argumentName, word);
            } else if (argument.nonEmpty && word.isEmpty() && problem.isEmpty()) {
                problem = QStringLiteral("%1 needs %2, not an empty text").arg(name, argumentName);
            }
            reading.arguments.add(argumentName, word);
        }
        next += take;
    }
    if (next < words.size() && problem.isEmpty())
        problem = QStringLiteral("%1 takes no further argument: \"%2\"").arg(name, words.at(next));

    // What the options need.
    QStringList oneOf;
    QStringList oneOfGiven;
    for (const CliOption& option : command.options) {
        const QString optionName = QLatin1String(option.name);
        if (option.need == CliOption::Need::Required && !given.contains(optionName) && problem.isEmpty())
            problem = QStringLiteral("%1 needs %2").arg(name, optionName);
        if (option.need == CliOption::Need::OneOf) {
            oneOf.append(optionName);
            if (given.contains(optionName))
                oneOfGiven.append(optionName);
        }
    }
    // For update, giving neither option makes "update needs --port or --ip"; giving both makes
    // "give either --port or --ip, not more".
    if (!oneOf.isEmpty() && oneOfGiven.size() != 1 && problem.isEmpty()) {
        problem = oneOfGiven.isEmpty()
                      ? QStringLiteral("%1 needs %2").arg(name, orList(oneOf, QStringLiteral("or")))
                      : QStringLiteral("give either %1, not more").arg(orList(oneOfGiven, QStringLiteral("or")));
    }
    reading.problem = problem;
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

// The list must hold at least one entry, as the first is used without a check, and its entries are
// expected to share one name.
CliReading readCommandArguments(const QList<const CliCommand*>& entries, const QStringList& arguments) {
    // Help is asked for wherever --help stands among the options.
    for (const QString& argument : arguments) {
        // Behind -- the word --help is an ordinary argument.
        if (argument == EndOfOptions)
            break;
        if (argument == QLatin1String("--help")) {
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
        // The first failed reading is kept until one comes whose keywords fit. With modbus Line1
        // read holding 0, the test entry fails at its keyword, the read entry replaces it and the
        // write entry does not, so the message is "modbus needs COUNT".
        if (!meant || (reading.keywordsFit && !meant->keywordsFit))
            meant = std::move(reading);
    }
    // When no entry's keywords stand where it wants them, the keywords themselves are what is missing.
    if (!meant->keywordsFit && entries.size() > 1)
        meant->reading.problem = QStringLiteral("%1 takes %2")
                                     .arg(QLatin1String(entries.first()->name), orList(keywords, QStringLiteral("or")));
    return meant->reading;
}
