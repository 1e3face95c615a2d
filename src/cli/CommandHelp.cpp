/*
 * Renders the declared commands, options, exit statuses and JSON examples as terminal help, a
 * Markdown reference and a roff manual page. The three forms share the helpers that build usage
 * lines; a UsageStyle handed down through them decides how words, placeholders and punctuation are
 * marked up. Plain labels are measured and padded into columns, while the roff page leaves its
 * layout to the man macros. The functions keep no state of their own: they read the tables and
 * return a new string. Options of the Hidden kind appear in none of the three forms.
 */
#include "cli/CommandHelp.h"

#include "base/HelpText.h"
#include "base/Product.h"
#include "base/Roff.h"
#include "cli/Commands.h"
#include "shell/ProgramFiles.h"

namespace {

// How the parts of a usage line are written: a word given as it stands (a command, a keyword, an
// option), a placeholder for the user's own value, and the punctuation between them.
struct UsageStyle {
    // The helpers call these three without a null check, so a style has to fill in all of them.
    QString (*literal)(const QString& word);
    QString (*placeholder)(const QString& word);
    // Gets brackets, bars, commas and the ellipsis together with the spaces inside them (" ...]"
    // is one piece); the single spaces between the parts of a line bypass the style.
    QString (*punctuation)(const QString& text);
};

QString asItIs(const QString& text) {
    return text;
}

// No markup is added, so the length of a label is the width it takes on the screen; labelledList
// counts on that.
const UsageStyle PlainUsage{asItIs, asItIs, asItIs};

// What the examples of --json say first, and how their command lines begin.
const QString JsonIntroduction = QStringLiteral(
    "With --json a command prints its result as one JSON document on one line of standard output, its keys in "
    "alphabetical order, names and texts exactly as they are (JSON escapes what it must), paths "
    "absolute; a refusal or an error stays a line of text on standard error, with the same status as without it. "
    "The documents of each command:");
// Only shown in front of an example's own line, never run.
const QString ExampleStart = QStringLiteral("fabricator-cli --workspace ~/gateways");

// What the command line adds to the configurator's words about its workspace.
const QString WorkspaceNamed = QStringLiteral("--workspace DIR names another workspace.");
// Filled by position: literal, placeholder, punctuation. Swapping two of them still compiles, as
// they share one type.
const UsageStyle RoffUsage{Roff::bold, Roff::italic, Roff::escaped};

// The number of choices picks the form: none shows the argument's name, one shows that word as a
// keyword, several show "(coils|holding)". The count then adds brackets: Optional gives "[FILE]",
// Any gives "[FILE ...]".
QString argumentUsage(const CliArgument& argument, const UsageStyle& style) {
    // A keyword returns before the count is looked at, so it never gets brackets.
    if (argument.choices.size() == 1)
        return style.literal(argument.choices.first());
    QString shown;
    if (argument.choices.isEmpty()) {
        shown = style.placeholder(QLatin1String(argument.name));
    } else {
        // The words are styled one by one and the bars apart from them, so that in roff the bars
        // do not turn bold with the words.
        QStringList choices;
        for (const QString& choice : argument.choices)
            choices.append(style.literal(choice));
        shown = style.punctuation(QStringLiteral("(")) + choices.join(style.punctuation(QStringLiteral("|"))) +
                style.punctuation(QStringLiteral(")"));
    }
    switch (argument.count) {
    case CliArgument::Count::One:
        return shown;
    case CliArgument::Count::Optional:
        return style.punctuation(QStringLiteral("[")) + shown + style.punctuation(QStringLiteral("]"));
    // Any leaves the switch for the return below it, which gives the function a result on every
    // path.
    case CliArgument::Count::Any:
        break;
    }
    return style.punctuation(QStringLiteral("[")) + shown + style.punctuation(QStringLiteral(" ...]"));
}

QString optionWithValue(const char* name, const char* valueName, const UsageStyle& style) {
    QString shown = style.literal(QLatin1String(name));
    // An option without a value has an empty valueName, not a null one: the pointer is read
    // unchecked.
    if (*valueName)
        shown += QLatin1Char(' ') + style.placeholder(QLatin1String(valueName));
    return shown;
}

// A program's option as its list shows it: "-h, --help", "--workspace DIR".
QString globalOptionLabel(const CliGlobalOption& option, const UsageStyle& style) {
    QString shown = optionWithValue(option.name, option.valueName, style);
    // An empty short name means there is none, and the label is the long form alone.
    if (!*option.shortName)
        return shown;
    return style.literal(QLatin1String(option.shortName)) + style.punctuation(QStringLiteral(", ")) + shown;
}

// Goes through the options twice: first to collect those of which one must be given, then to place
// everything in declared order. With --a required, --b and --d one of two, and --c optional,
// declared as a, b, c, d, the line ends in "--a (--b | --d) [--c]".
QString usageOf(const CliCommand& command, const UsageStyle& style) {
    QStringList parts{style.literal(QLatin1String(command.name))};
    for (const CliArgument& argument : command.arguments)
        parts.append(argumentUsage(argument, style));
    // The options of which one must be given stand together where the first of them is declared.
    QStringList oneOf;
    for (const CliOption& option : command.options) {
        if (option.need == CliOption::Need::OneOf)
            oneOf.append(optionWithValue(option.name, option.valueName, style));
    }
    bool oneOfShown = false;
    for (const CliOption& option : command.options) {
        const QString shown = optionWithValue(option.name, option.valueName, style);
        switch (option.need) {
        case CliOption::Need::Required:
            parts.append(shown);
            break;
        case CliOption::Need::Optional:
            parts.append(style.punctuation(QStringLiteral("[")) + shown + style.punctuation(QStringLiteral("]")));
            break;
        case CliOption::Need::OneOf:
            if (!oneOfShown)
                parts.append(style.punctuation(QStringLiteral("(")) +
                             oneOf.join(style.punctuation(QStringLiteral(" | "))) +
                             style.punctuation(QStringLiteral(")")));
            // Later options of the group add nothing, as the first one has already written them
            // all.
            oneOfShown = true;
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

QString programName() {
    return QLatin1String(cliProgram().name);
}

// How the program is called: with a command after its settings, or with one option alone.
QStringList programUsages(const UsageStyle& style) {
    QStringList settings{style.literal(programName())};
    // Options that end the program's work by themselves; they are joined by bars into the second
    // usage line, without their value names.
    QStringList alone;
    for (const CliGlobalOption& option : cliGlobalOptions()) {
        if (option.kind == CliGlobalOption::Kind::Setting)
            settings.append(style.punctuation(QStringLiteral("[")) +
                            optionWithValue(option.name, option.valueName, style) +
                            style.punctuation(QStringLiteral("]")));
        else if (option.kind == CliGlobalOption::Kind::Alone)
            alone.append(style.literal(QLatin1String(option.name)));
    }
    settings << style.placeholder(QStringLiteral("COMMAND"))
             << style.punctuation(QStringLiteral("[")) + style.placeholder(QStringLiteral("ARGUMENTS")) +
                    style.punctuation(QStringLiteral("]"));
    // The list always has two entries, the form with a command first. programUsage takes the
    // first, and the help and the Markdown reference read both by index.
    return {settings.join(QLatin1Char(' ')),
            style.literal(programName()) + QLatin1Char(' ') + alone.join(style.punctuation(QStringLiteral(" | ")))};
}

QString wrapped(const QString& text, int firstIndent, int indent) {
    return HelpText::wrapped(text, firstIndent, indent);
}

// A two-column list: each label padded to the widest, its description wrapped beside it.
QString labelledList(const QList<QPair<QString, QString>>& items) {
    // Only plain labels belong here, since markup characters would count towards the width.
    qsizetype width = 0;
    for (const auto& [label, description] : items)
        width = qMax(width, label.size());
    QString text;
    // Two spaces before the label and two after the widest one. With "-h, --help" (10) and
    // "--workspace DIR" (15) the width is 15 and descriptions start at column 19.
    const int column = int(2 + width + 2);
    // The description is wrapped as if its first line were indented too, then mid cuts off that
    // indent because the label stands there. No line end is added here, so the wrapped text has to
    // bring its own.
    for (const auto& [label, description] : items)
        text +=
            QStringLiteral("  ") + label.leftJustified(width + 2) + wrapped(description, column, column).mid(column);
    return text;
}

QList<QPair<QString, QString>> describedParts(const CliCommand& command) {
    QList<QPair<QString, QString>> items;
    // The argument is rebuilt with a count of One, so the list shows "FILE" where the usage line
    // shows "[FILE ...]". An argument with an empty description, such as a keyword that explains
    // itself, is left out.
    for (const CliArgument& argument : command.arguments) {
        if (*argument.description)
            items.append({argumentUsage({argument.name, "", CliArgument::Count::One, argument.choices}, PlainUsage),
                          QLatin1String(argument.description)});
    }
    for (const CliOption& option : command.options)
        items.append({optionWithValue(option.name, option.valueName, PlainUsage), QLatin1String(option.description)});
    return items;
}

QString exitStatusesText() {
    QString text = QStringLiteral("exit status:\n");
    // The number is filled in first: digits cannot form a new place marker, so the meaning lands
    // in %2 untouched.
    for (const CliExitStatus& status : cliExitStatuses())
        text += QStringLiteral("  %1  %2\n").arg(status.status).arg(QLatin1String(status.meaning));
    // Drops the last line end, so callers decide what follows: programHelp adds a blank line, and
    // CliContext::usageError ends the line after the help it prints.
    text.chop(1);
    return text;
}

// Markdown: a code span in a table cell keeps its | only escaped.
QString markdownCode(const QString& text) {
    QString code = text;
    code.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    return QLatin1Char('`') + code + QLatin1Char('`');
}

} // namespace

QString usageLine(const CliCommand& command) {
    return usageOf(command, PlainUsage);
}

QString programUsage() {
    return programUsages(PlainUsage).first();
}

QString programHelp(const QString& workspaceDir) {
    const QStringList usages = programUsages(PlainUsage);
    // Seven spaces put the second usage under the first, as "usage: " is seven characters long.
    // Both are filled in by one arg call, so a % in the first is not taken for a marker.
    QString text = QStringLiteral("usage: %1\n       %2\n\n").arg(usages.at(0), usages.at(1));
    text += QStringLiteral("options:\n");
    QList<QPair<QString, QString>> options;
    for (const CliGlobalOption& option : cliGlobalOptions()) {
        if (option.kind != CliGlobalOption::Kind::Hidden)
            options.append({globalOptionLabel(option, PlainUsage), QLatin1String(option.description)});
    }
    text += labelledList(options);
    text += QStringLiteral("\ncommands:\n");
    for (const CliCommand& command : cliCommands())
        text += QStringLiteral("  %1\n").arg(usageLine(command)) + wrapped(QLatin1String(command.summary), 6, 6);
    // The fixed sentence and the program's conventions are joined before wrapping, so they flow as
    // one paragraph.
    text += QLatin1Char('\n') +
            wrapped(QStringLiteral("Each command accepts --help. ") + QLatin1String(cliProgram().conventions), 0, 0);
    return text + exitStatusesText() + QStringLiteral("\n\n") + filesHelp(workspaceDir, WorkspaceNamed);
}

// Entries of one name follow each other, each with its own usage, summary, list and notes; the
// exit statuses come once at the end. The column of the list is worked out per entry, so it can
// differ between them.
QString commandHelp(const QList<const CliCommand*>& entries) {
    QString text;
    for (const CliCommand* command : entries) {
        text += QStringLiteral("usage: %1 %2\n").arg(programName(), usageLine(*command));
        text += wrapped(QLatin1String(command->summary), 0, 0);
        text += labelledList(describedParts(*command));
        if (*command->notes)
            text += wrapped(QLatin1String(command->notes), 2, 2);
    }
    return text + exitStatusesText();
}

QString markdownReference() {
    const QStringList usages = programUsages(PlainUsage);
    // Inside a code fence the bars of a usage stand as they are; only the table cells below need
    // markdownCode.
    QString text = QStringLiteral("```\n%1\n%2\n```\n\n").arg(usages.at(0), usages.at(1));
    text += QStringLiteral("| option | does |\n|---|---|\n");
    for (const CliGlobalOption& option : cliGlobalOptions()) {
        if (option.kind != CliGlobalOption::Kind::Hidden)
            text += QStringLiteral("| %1 | %2 |\n")
                        .arg(markdownCode(globalOptionLabel(option, PlainUsage)), QLatin1String(option.description));
    }
    text += QStringLiteral("\n| command | does |\n|---|---|\n");
    for (const CliCommand& command : cliCommands())
        text += QStringLiteral("| %1 | %2 |\n").arg(markdownCode(usageLine(command)), QLatin1String(command.summary));
    text += QStringLiteral("\n| exit status | means |\n|---|---|\n");
    for (const CliExitStatus& status : cliExitStatuses())
        text += QStringLiteral("| %1 | %2 |\n").arg(status.status).arg(QLatin1String(status.meaning));
    text += QStringLiteral("\n`%1 COMMAND --help` prints a command's whole usage: its arguments and options, and what "
                           "its exit statuses mean. %2\n")
                .arg(programName(), QLatin1String(cliProgram().conventions));
    text += QStringLiteral("\n%1\n\n```console\n").arg(JsonIntroduction);
    // Collected while the examples are written, because these share one open code fence and a note
    // among them would show as console text.
    QString notes;
    for (const CliJsonExample& example : cliJsonExamples()) {
        text += QStringLiteral("$ %1 %2\n%3\n")
                    .arg(ExampleStart, QLatin1String(example.line), QString::fromUtf8(example.output));
        // The note is labelled with the first word of the example's line: "gsd Plant out.gsd"
        // gives "gsd".
        if (*example.note)
            notes += QStringLiteral("- `%1`: %2\n")
                         .arg(QString::fromUtf8(example.line).section(QLatin1Char(' '), 0, 0),
                              QString::fromUtf8(example.note));
    }
    text += QStringLiteral("```\n");
    if (!notes.isEmpty())
        text += QLatin1Char('\n') + notes;
    return text;
}

// Request lines such as .TP must start a line of their own, so each piece appended here ends with
// a line end before the next request.
QString manualPage() {
    const CliProgram& program = cliProgram();
    QString page = QStringLiteral(".\\\" Made by %1 --help-man from its command table.\n").arg(programName());
    page += QStringLiteral(".TH %1 1 \"%2\" \"Fabricator %3\" \"User Commands\"\n")
                .arg(Roff::escaped(programName().toUpper()), Product::ReleaseDate, Product::Version);
    // The "name \- purpose" form is what tools such as whatis and apropos read from a manual page.
    page += QStringLiteral(".SH NAME\n%1 \\- %2\n")
                .arg(Roff::escaped(programName()), Roff::line(QLatin1String(program.purpose)));
    // Without .nf the formatter would fill the two usages into one paragraph.
    page += QStringLiteral(".SH SYNOPSIS\n.nf\n") + programUsages(RoffUsage).join(QLatin1Char('\n')) +
            QStringLiteral("\n.fi\n");
    page += QStringLiteral(".SH DESCRIPTION\n");
    // Every paragraph is followed by .PP, the last one too, so the conventions after the loop
    // start a paragraph of their own.
    for (const QString& paragraph : QString::fromUtf8(program.description).split(QStringLiteral("\n\n")))
        page += Roff::line(paragraph) + QStringLiteral("\n.PP\n");
    page += Roff::line(QLatin1String(program.conventions)) + QLatin1Char('\n');
    page += QStringLiteral(".SH OPTIONS\n");
    for (const CliGlobalOption& option : cliGlobalOptions()) {
        // .TP takes the next line as the tag and what follows as its text, so the label must stay
        // on one line.
        if (option.kind != CliGlobalOption::Kind::Hidden)
            page += QStringLiteral(".TP\n%1\n%2\n")
                        .arg(globalOptionLabel(option, RoffUsage), Roff::line(QLatin1String(option.description)));
    }
    page += QStringLiteral(".SH COMMANDS\n");
    for (const CliCommand& command : cliCommands()) {
        page += QStringLiteral(".TP\n%1\n%2\n")
                    .arg(usageOf(command, RoffUsage), Roff::line(QLatin1String(command.summary)));
        // Gathered first, so that the indented block of .RS and .RE is written only for a command
        // that has something to put in it.
        QString parts;
        for (const CliArgument& argument : command.arguments) {
            // The same choice and the same bare form as in describedParts, which makes the plain
            // list; a change to one belongs in the other.
            if (*argument.description)
                parts +=
                    QStringLiteral(".TP\n%1\n%2\n")
                        .arg(argumentUsage({argument.name, "", CliArgument::Count::One, argument.choices}, RoffUsage),
                             Roff::line(QLatin1String(argument.description)));
        }
        for (const CliOption& option : command.options)
            parts += QStringLiteral(".TP\n%1\n%2\n")
                         .arg(optionWithValue(option.name, option.valueName, RoffUsage),
                              Roff::line(QLatin1String(option.description)));
        // .PP ends the tagged paragraph before it, so the notes are not read as part of the last
        // option's description.
        if (*command.notes)
            parts += QStringLiteral(".PP\n") + Roff::line(QLatin1String(command.notes)) + QLatin1Char('\n');
        if (!parts.isEmpty())
            page += QStringLiteral(".RS\n") + parts + QStringLiteral(".RE\n");
    }
    page += QStringLiteral(".SH \"EXIT STATUS\"\n");
    for (const CliExitStatus& status : cliExitStatuses())
        page += QStringLiteral(".TP\n.B %1\n%2\n").arg(status.status).arg(Roff::line(QLatin1String(status.meaning)));
    page += filesManualSection(WorkspaceNamed);
    page += QStringLiteral(".SH EXAMPLES\n") + Roff::line(JsonIntroduction) + QLatin1Char('\n');
    // The output is filled in by the same arg call as the command line, so a "%1" inside the JSON
    // stays as it is. .nf keeps the line breaks of both.
    for (const CliJsonExample& example : cliJsonExamples()) {
        page += QStringLiteral(".PP\n.nf\n%1\n%2\n.fi\n")
                    .arg(Roff::escaped(QStringLiteral("$ %1 %2").arg(ExampleStart, QLatin1String(example.line))),
                         Roff::escaped(QString::fromUtf8(example.output)));
        // Written after .fi, so the note is filled like ordinary text.
        if (*example.note)
            page += Roff::line(QString::fromUtf8(example.note)) + QLatin1Char('\n');
    }
    page += QStringLiteral(".SH \"SEE ALSO\"\n.BR fabricator (1)\n");
    return page;
}
