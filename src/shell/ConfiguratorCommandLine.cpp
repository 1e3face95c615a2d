/*
 * Turns the program's arguments into text to print or a decision about the window. One static
 * table of options feeds the check for an answering option, the help and the manual page, so a
 * changed name or description shows up in both texts. The answer itself is picked by comparing
 * strings, apart from the table. The help and the manual page share the usage lines and differ in
 * the styling functions they pass in.
 */
#include "shell/ConfiguratorCommandLine.h"

#include "base/Product.h"
#include "base/Roff.h"
#include "shell/ProgramFiles.h"
#include "workspace/WorkspaceLocation.h"

namespace {

constexpr char ProgramName[] = "fabricator";
constexpr char Purpose[] = "configurator of the RI41830 PROFIBUS DP / Modbus TCP gateway";
constexpr char Description[] =
    "fabricator opens the configurator's main window, where the gateway's configuration is made in steps: a "
    "configuration is created or opened, its general parameters are set, the PROFIBUS GSD file is written, and "
    "the configuration image is built and written to the device over a serial port or Ethernet. It also tests the "
    "gateway over Modbus TCP, watches its registers, prints the commissioning sheet and commissions a series of "
    "gateways from one plan.\n\n"
    "Its texts come from the language chosen in its options; more languages are added as files in the "
    "workspace's LANGUAGE directory.";
// Two lines in the help; one paragraph in the manual page, which fills its lines itself.
constexpr char QtOptions[] = "Every other argument is left to Qt, which takes the options of every Qt program,\n"
                             "such as -platform NAME, -style NAME and -reverse.";

// Gives two lines, the bare program name and the name with the visible options, for example
// "fabricator" and "fabricator --version | --help". Names go through literal and the separator
// through punctuation, so that the manual page can set names in bold and escape the bars while the
// help passes both through unchanged.
QString usages(QString (*literal)(const QString&), QString (*punctuation)(const QString&)) {
    QStringList alone;
    for (const ConfiguratorOption& option : configuratorOptions()) {
        if (!option.hidden)
            alone.append(literal(QLatin1String(option.name)));
    }
    const QString program = literal(QLatin1String(ProgramName));
    return program + QLatin1Char('\n') + program + QLatin1Char(' ') + alone.join(punctuation(QStringLiteral(" | ")));
}

QString asItIs(const QString& text) {
    return text;
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. The last row leaves answers at its default of false, because that option still
// opens the window.
const QList<ConfiguratorOption>& configuratorOptions() {
    static const QList<ConfiguratorOption> options = {
        {"--version", "print the configurator's version, as its About box shows it", false, true},
        {"--help", "print how the configurator is called, and where its files are", false, true},
        {"--help-man", "write the manual page (roff)", true, true},
        {"--quit-after-start", "start, then close the main window as the user would: a check of an installation", true},
    };
    return options;
}

// Relies on the table's answers flag, whereas configuratorAnswer compares literal names. An option
// that prints needs both the flag and a branch there; with the flag alone this returns true while
// configuratorAnswer has nothing to print.
bool configuratorAnswers(const QStringList& arguments) {
    for (const ConfiguratorOption& option : configuratorOptions()) {
        if (option.answers && arguments.contains(QLatin1String(option.name)))
            return true;
    }
    return false;
}

std::optional<QString> configuratorAnswer(const QStringList& arguments, const QString& programDir) {
    // The outer loop runs over the arguments, so their order decides: "--help --version" prints
    // the help. Whole arguments are compared, which keeps "--help-man" from matching "--help".
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--version"))
            return Product::Version + QLatin1Char('\n');
        if (argument == QLatin1String("--help"))
            return configuratorHelp(programDir);
        if (argument == QLatin1String("--help-man"))
            return configuratorManualPage();
    }
    return std::nullopt;
}

bool configuratorQuitsAfterStart(const QStringList& arguments) {
    return arguments.contains(QLatin1String("--quit-after-start"));
}

QString configuratorHelp(const QString& programDir) {
    // The seven blanks put in after the line break are as wide as "usage: ", so the second usage
    // starts below the first. The arg call applies to the last literal alone, not to the usages
    // before it.
    QString text =
        QStringLiteral("usage: ") + usages(asItIs, asItIs).replace(QLatin1Char('\n'), QStringLiteral("\n       ")) +
        QStringLiteral("\n\n%1: the %2.\n\noptions:\n").arg(QLatin1String(ProgramName), QLatin1String(Purpose));
    // Hidden options are left out of the width, or "--help-man" would widen the column without
    // being shown. With "--version" the longest at 9 characters, "--help" gets three blanks of
    // padding.
    qsizetype width = 0;
    for (const ConfiguratorOption& option : configuratorOptions()) {
        if (!option.hidden)
            width = qMax(width, qsizetype(qstrlen(option.name)));
    }
    for (const ConfiguratorOption& option : configuratorOptions()) {
        if (!option.hidden)
            text += QStringLiteral("  %1  %2\n")
                        .arg(QString::fromLatin1(option.name).leftJustified(width), QLatin1String(option.description));
    }
    text += QLatin1Char('\n') + QLatin1String(QtOptions) + QStringLiteral("\n\n");
    // filesHelp returns its list without a final line break, so it is added here.
    return text + filesHelp(locateWorkspace(programDir).dir) + QLatin1Char('\n');
}

// Roff reads a request only at the start of a line, so each piece added to the page has to end
// with a line break before the next request follows.
QString configuratorManualPage() {
    const QString program = QLatin1String(ProgramName);
    QString page = QStringLiteral(".\\\" Made by %1 --help-man from its table of options.\n").arg(program);
    page += QStringLiteral(".TH %1 1 \"%2\" \"Fabricator %3\" \"User Commands\"\n")
                .arg(Roff::escaped(program.toUpper()), Product::ReleaseDate, Product::Version);
    page += QStringLiteral(".SH NAME\n%1 \\- %2\n").arg(Roff::escaped(program), Roff::line(QLatin1String(Purpose)));
    // Filling is switched off between .nf and .fi; otherwise roff would run the two usage lines
    // together into one.
    page += QStringLiteral(".SH SYNOPSIS\n.nf\n") + usages(Roff::bold, Roff::escaped) + QStringLiteral("\n.fi\n");
    page += QStringLiteral(".SH DESCRIPTION\n");
    QStringList paragraphs;
    // Blank lines in the description separate its paragraphs. They are joined with .PP requests,
    // so none stands before the first one, directly after the heading.
    for (const QString& paragraph : QString::fromUtf8(Description).split(QStringLiteral("\n\n")))
        paragraphs.append(Roff::line(paragraph) + QLatin1Char('\n'));
    page += paragraphs.join(QStringLiteral(".PP\n"));
    page += QStringLiteral(".SH OPTIONS\n");
    for (const ConfiguratorOption& option : configuratorOptions()) {
        // After .TP, the next input line is the tag and what follows is its indented text, so the
        // name and the description must stay on separate lines in this order.
        if (!option.hidden)
            page += QStringLiteral(".TP\n%1\n%2\n")
                        .arg(Roff::bold(QLatin1String(option.name)), Roff::line(QLatin1String(option.description)));
    }
    // The .PP ends the indented text of the last option, so that this paragraph starts at the
    // margin again.
    page += QStringLiteral(".PP\n") + Roff::line(QLatin1String(QtOptions)) + QLatin1Char('\n');
    page += filesManualSection();
    page += QStringLiteral(".SH \"SEE ALSO\"\n.BR fabricator\\-cli (1)\n");
    return page;
}
