// The command table against what is made from it: the reader, the help of the program and of every
// command, the README's reference and the manual page.
#include "CliRunner.h"
#include "TestFiles.h"
#include "base/Product.h"
#include "cli/CommandHelp.h"
#include "cli/Commands.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills the handler field of every sample row. The test that uses these rows checks only what the
// reader returns, so the status 0 is looked at nowhere.
int doNothing(CliContext&, const CliArguments&) {
    return 0;
}

using Count = CliArgument::Count;
using Need = CliOption::Need;

// A table with every kind of declaration, the way the real one uses them.
const QList<CliCommand>& sampleTable() {
    // Static, because sampleEntries() hands out pointers to these rows and given() follows one of
    // them later; a table built anew for each call would leave them dangling. The closing true of
    // FILE and --gsd marks a text that may not be empty, which --options lacks. The two modbus
    // rows share a name and are told apart by the choices of their second argument, test or read.
    static const QList<CliCommand> table = {
        {"copy", "", {{"SOURCE"}, {"NEW"}}, {}, "", doNothing},
        {"import", "", {{"FILE", "", Count::One, {}, true}, {"NAME", "", Count::Optional}}, {}, "", doNothing},
        {"set", "", {{"NAME"}, {"Element=value", "", Count::Any}}, {}, "", doNothing},
        {"delete", "", {{"NAME"}}, {{"--yes", "", "", Need::Required}}, "", doNothing},
        {"update",
         "",
         {{"NAME"}},
         {{"--port", "PORT", "", Need::OneOf},
          {"--ip", "ADDRESS", "", Need::OneOf},
          {"--options", "LIST"},
          {"--print"},
          {"--gsd", "DIR", "", Need::Optional, true}},
         "",
         doNothing},
        {"modbus",
         "",
         {{"NAME"}, {"test", "", Count::One, {QStringLiteral("test")}}},
         {{"--unit", "ID"}},
         "",
         doNothing},
        {"modbus",
         "",
         {{"NAME"},
          {"read", "", Count::One, {QStringLiteral("read")}},
          {"KIND", "", Count::One, {QStringLiteral("coils"), QStringLiteral("holding")}},
          {"START"}},
         {{"--unit", "ID"}, {"--watch", "MS"}},
         "",
         doNothing},
    };
    return table;
}

// Gives the rows of one name in the order of the table, the form in which the reader takes a
// command. Most names give one row; "modbus" gives two, and the reader has to choose between them.
// A name the table lacks gives an empty list.
QList<const CliCommand*> sampleEntries(const char* name) {
    QList<const CliCommand*> entries;
    for (const CliCommand& command : sampleTable()) {
        // The names are plain C strings, so == would compare their addresses and not their text.
        if (qstrcmp(command.name, name) == 0)
            entries.append(&command);
    }
    return entries;
}

// What a reading gave, as one text: "NAME=a; --port=b", in the order of the declaration.
QString given(const CliReading& reading) {
    // This follows reading.command, so reading() calls it only once it has found that there is no
    // problem.
    QStringList parts;
    for (const CliArgument& argument : reading.command->arguments) {
        // One part for each value: an argument that may come many times gives several, as "set"
        // with a=1 and b=2 gives "Element=value=a=1; Element=value=b=2". An optional argument left
        // out has no values and gives no part.
        for (const QString& value : reading.arguments.values(argument.name))
            parts.append(QLatin1String(argument.name) + QLatin1Char('=') + value);
    }
    for (const CliOption& option : reading.command->options) {
        // has() and not the value decides, because a flag that is given has an empty value: --yes
        // shows as "--yes=", and so does an option given an empty text, such as "--options=".
        if (reading.arguments.has(option.name))
            parts.append(QLatin1String(option.name) + QLatin1Char('=') + reading.arguments.value(option.name));
    }
    return parts.join(QStringLiteral("; "));
}

// The words of a command line written "a|b|c"; "a|" ends in an empty word.
QStringList words(const char* line) {
    // Splitting an empty text would give one empty word, not none. The row that gives import no
    // argument at all needs the empty list; "|Plant" is the other case, an empty word and then
    // Plant.
    return *line ? QString::fromUtf8(line).split(QLatin1Char('|')) : QStringList();
}

// The options a text names: --word, not the -- that ends the options.
QSet<QString> optionsNamedIn(const QString& text) {
    QSet<QString> names;
    // The part before the dashes refuses a match inside a word or a longer row of dashes, and the
    // letter required after them leaves out a bare "--". The match runs over lower-case letters
    // and dashes: "--port=ttyS0" gives "--port". An option with a digit or a capital in its name
    // would be cut short there, and the help tests would then report it as undeclared.
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        names.insert(match.captured());
    return names;
}

// The built-in English texts, in which the tests read the problems.
const Workspace& englishTexts() {
    // Loaded on the first call and shared by all rows after it. The expected problems in
    // reading_data() are written in these words, so a changed English text has to be changed there
    // too.
    static const Workspace ws = [] {
        Workspace texts;
        Load_Default_Texts(texts);
        return texts;
    }();
    return ws;
}

// Reads the file from the source tree, whose path is compiled in, so the test needs that tree at
// hand when it runs.
QString readme() {
    return QString::fromUtf8(TestFiles::read(QStringLiteral(FABRICATOR_SOURCE_DIR "/README.md")));
}

// Has to stand in the README letter for letter, its line break included. Because the break belongs
// to the marker, the text after it begins with the first character of the reference, as the
// program prints it.
const QLatin1String ReferenceBegin("<!-- The command reference below is made from the command table: "
                                   "scripts/cli-reference writes it. -->\n");
// Has no line break in front: one that stands before this marker in the README counts as part of
// the reference and has to be in the program's output too.
const QLatin1String ReferenceEnd("<!-- End of the command reference. -->");

} // namespace

// Tests the table at two levels. reading() gives the reader a small table of its own, so its rows
// hold however the real commands change; the other tests take the real table and mostly run the
// program through CliRunner, comparing its output, its errors and its status. Qt Test runs each
// slot whose name ends in _data first and then the test of the same name once for each row.
class TestCommandTable : public QObject {
    Q_OBJECT
private slots:
    void init();
    void reading_data();
    void reading();
    void everyDeclaredOptionIsRead();
    void helpShowsTheTable();
    void programHelpShowsTheTable();
    void readmeHoldsTheReference();
    void manualPageHasEverything();
    void versionAsTheAboutBoxShowsIt();
    void programOptions_data();
    void programOptions();
    void helpWhereverItStands();
    void usageErrorsInTheChosenLanguage_data();
    void usageErrorsInTheChosenLanguage();
    void nameThatLooksLikeAnOption();

private:
    // Declared before m_cli, which is built with this directory's path, and so destroyed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
};

// Qt Test calls this before every test function and before every row of one, so no row sees the
// files an earlier one left. The _data slots run before it: they can't use the path of the
// directory their rows will get.
void TestCommandTable::init() {
    // Assigning the new directory destroys the one before, which removes its files. The runner
    // still holds the old path until the next line replaces it, so the two belong together.
    m_dir = std::make_unique<QTemporaryDir>();
    m_cli = std::make_unique<CliRunner>(m_dir->path());
}

void TestCommandTable::reading_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("given");   // when the arguments are right
    QTest::addColumn<QString>("problem"); // how the problem begins, when they are not

    // An empty problem column is what tells reading() that the arguments are right. The row's name
    // goes through "%s", as addRow() takes a format and a percent sign in a name would be read as
    // part of it.
    const auto right = [](const char* name, const char* command, const char* arguments, const char* given) {
        QTest::addRow("%s", name) << QString::fromUtf8(command) << words(arguments) << QString::fromUtf8(given)
                                  << QString();
    };
    const auto wrong = [](const char* name, const char* command, const char* arguments, const char* problem) {
        QTest::addRow("%s", name) << QString::fromUtf8(command) << words(arguments) << QString()
                                  << QString::fromUtf8(problem);
    };
    right("two arguments", "copy", "A|B", "SOURCE=A; NEW=B");
    wrong("one missing", "copy", "A", "copy needs NEW");
    wrong("one too many", "copy", "A|B|C", "copy takes no further argument: \"C\"");
    wrong("unknown option", "copy", "A|B|--force", "unknown option --force");
    right("optional left out", "import", "f.xml", "FILE=f.xml");
    right("optional given", "import", "f.xml|Plant", "FILE=f.xml; NAME=Plant");
    wrong("none where one is needed", "import", "", "import needs FILE");
    // The line begins with the separator, so FILE is there but empty. That is told apart from the
    // row above, where it is missing.
    wrong("empty where text is needed", "import", "|Plant", "import needs FILE, not an empty text");
    right("none of many", "set", "Plant", "NAME=Plant");
    // An argument's value keeps its own equals sign: "Element=value" is the name of the argument
    // and "a=1" what was given for it.
    right("many", "set", "Plant|a=1|b=2", "NAME=Plant; Element=value=a=1; Element=value=b=2");
    right("required flag", "delete", "Plant|--yes", "NAME=Plant; --yes=");
    right("required flag first", "delete", "--yes|Plant", "NAME=Plant; --yes=");
    wrong("required flag missing", "delete", "Plant", "delete needs --yes");
    wrong("flag twice", "delete", "Plant|--yes|--yes", "--yes is given twice");
    wrong("flag with a value", "delete", "Plant|--yes=1", "--yes takes no value");
    right("one of two", "update", "Plant|--ip|10.0.0.5", "NAME=Plant; --ip=10.0.0.5");
    right("value joined", "update", "Plant|--port=ttyS0|--print", "NAME=Plant; --port=ttyS0; --print=");
    // The separator at the end gives --options an empty word as its value, which it may have. The
    // same for --gsd is a problem, as the rows further down show.
    right("empty value", "update", "Plant|--port|ttyS0|--options|", "NAME=Plant; --port=ttyS0; --options=");
    // Of the options marked OneOf exactly one has to be given. --print isn't one of them and
    // doesn't count.
    wrong("neither of two", "update", "Plant|--print", "update needs --port or --ip");
    wrong("both of two", "update", "Plant|--port|a|--ip|b", "give either --port or --ip, not more than one");
    wrong("value missing at the end", "update", "Plant|--ip", "--ip needs a value");
    // A word that looks like an option isn't taken as the value of the one before it, so --ip is
    // reported and --print isn't swallowed as an address.
    wrong("option for a value", "update", "Plant|--ip|--print", "--ip needs a value");
    wrong("empty value where text is needed", "update", "Plant|--ip|a|--gsd|",
          "--gsd needs a value, not an empty text");
    wrong("empty joined value where text is needed", "update",
          "Plant|--ip|a|--gsd=", "--gsd needs a value, not an empty text");
    right("end of options", "copy", "--|--odd|-x", "SOURCE=--odd; NEW=-x");
    right("options before the end", "delete", "--yes|--|--odd", "NAME=--odd; --yes=");
    right("keyword", "modbus", "Plant|test|--unit|3", "NAME=Plant; test=test; --unit=3");
    right("second keyword", "modbus", "Plant|read|coils|7|--watch|100",
          "NAME=Plant; read=read; KIND=coils; START=7; --watch=100");
    // The word "read" fits only the second modbus row, so the choices told are those of its KIND,
    // and the problem names "modbus read" to say which form of the command is meant.
    wrong("choice not offered, told with the keyword before it", "modbus", "Plant|read|inputs|7",
          "modbus read takes coils or holding, not \"inputs\"");
    // --watch is declared for modbus, but only in the row with "read". Options are judged by the
    // row the keyword chose, not by all rows of the name.
    wrong("option of the other keyword", "modbus", "Plant|test|--watch|100", "unknown option --watch");
    // "write" fits neither row, so the choices of both are offered, in the order of the table.
    wrong("keyword not offered", "modbus", "Plant|write", "modbus NAME takes test or read");
    // A word the user typed may look like a place mark of QString::arg(). It has to come out as it
    // was typed and must not be filled in when the problem's text is put together.
    wrong("a word that holds a place mark", "copy", "A|B|%1", "copy takes no further argument: \"%1\"");
}

void TestCommandTable::reading() {
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(QString, given);
    QFETCH(QString, problem);
    // The bytes of the name live only until the end of this statement. That is enough:
    // sampleEntries() compares with them and returns pointers into the static table.
    const CliReading reading = readCommandArguments(sampleEntries(command.toUtf8().constData()), arguments);
    // No row holds --help or -h as an option, so the reader must never take a line for a call for
    // help.
    QVERIFY(!reading.help);
    const QString said = reading.problem.isEmpty() ? QString() : problemText(englishTexts(), reading.problem);
    if (problem.isEmpty()) {
        // Stands first because a failed QCOMPARE leaves the function: an unexpected problem is
        // shown by its text, and given() isn't called for it.
        QCOMPARE(said, QString());
        // The leading :: is needed, as the column fetched above has the same name and hides the
        // function.
        QCOMPARE(::given(reading), given);
    } else {
        QCOMPARE(said, problem);
    }
}

// Each option the table declares is read as that command's, with its value where it takes one.
void TestCommandTable::everyDeclaredOptionIsRead() {
    for (const CliCommand& command : cliCommands()) {
        for (const CliOption& option : command.options) {
            QStringList line;
            // One word for every argument, the first choice where there are choices. For modbus
            // that gives the keyword by which the reader finds this very row among those of its
            // name.
            for (const CliArgument& argument : command.arguments)
                line.append(argument.choices.isEmpty() ? QStringLiteral("x") : argument.choices.first());
            line.append(QLatin1String(option.name));
            // An empty value name marks a flag, which would refuse a value.
            if (*option.valueName)
                line.append(QStringLiteral("v"));
            const CliReading reading = readCommandArguments(commandsNamed(QLatin1String(command.name)), line);
            // Only this one problem is ruled out. The line holds a single option, so another may
            // rightly be reported, such as a required option that is missing.
            QVERIFY2(reading.problem.text != TextIndex::UnknownOption,
                     qPrintable(problemText(englishTexts(), reading.problem)));
            QVERIFY2(reading.arguments.has(option.name), option.name);
        }
    }
}

// A command's --help shows its usage line, every argument and option the table declares with its
// description, and names no option the command does not have.
void TestCommandTable::helpShowsTheTable() {
    for (const CliCommand& command : cliCommands()) {
        const QString name = QLatin1String(command.name);
        const CliRun run = m_cli->run({name, QStringLiteral("--help")});
        QCOMPARE(run.status, 0);
        const QString help = run.out;
        const QString usage = QStringLiteral("usage: fabricator-cli ") + usageLine(command) + QLatin1Char('\n');
        // Rows of one name share one help text: the first row's usage begins it and the others
        // follow on lines of their own. The rows are told apart by address, so the loop has to go
        // by reference; a copy of the row would never be the first.
        QVERIFY2(commandsNamed(name).first() == &command ? help.startsWith(usage)
                                                         : help.contains(QLatin1Char('\n') + usage),
                 qPrintable(help));
        // The help breaks long texts into lines. With every run of white space made one blank, a
        // description is found wherever it was broken.
        const QString flowing = help.simplified();
        QVERIFY2(flowing.contains(QString::fromUtf8(command.summary).simplified()), command.name);
        // The help of a name shows every entry of that name (modbus NAME test, read, write).
        QSet<QString> declared{QStringLiteral("--help")};
        for (const CliCommand* entry : commandsNamed(name)) {
            for (const CliOption& option : entry->options)
                declared.insert(QLatin1String(option.name));
        }
        // An argument without a description is passed over here; it still shows in the usage line
        // checked above.
        for (const CliArgument& argument : command.arguments) {
            if (*argument.description)
                QVERIFY2(flowing.contains(QLatin1String(argument.name) + QLatin1Char(' ') +
                                          QString::fromUtf8(argument.description).simplified()),
                         argument.name);
        }
        for (const CliOption& option : command.options) {
            declared.insert(QLatin1String(option.name));
            QVERIFY2(flowing.contains(QString::fromUtf8(option.description).simplified()), option.name);
            // Looked for in the help as printed, because the line break and the two blanks before
            // the name are what is tested: the option has to begin a line of its own.
            QVERIFY2(help.contains(QStringLiteral("\n  ") + QLatin1String(option.name)), option.name);
        }
        if (*command.notes)
            QVERIFY2(flowing.contains(QString::fromUtf8(command.notes).simplified()), command.name);
        // What is left are names the help uses and no row declares, such as an option renamed in
        // the table but not in a note. The opposite case, an option the help leaves out, is caught
        // in the loop above.
        QCOMPARE(optionsNamedIn(help) - declared, QSet<QString>());
        // Each status is looked for with its line break, or without one where it ends the whole
        // text.
        for (const CliExitStatus& status : cliExitStatuses())
            QVERIFY(help.contains(QStringLiteral("  %1  %2\n").arg(status.status).arg(QLatin1String(status.meaning))) ||
                    help.endsWith(QStringLiteral("  %1  %2").arg(status.status).arg(QLatin1String(status.meaning))));
    }
}

// The program's help lists every option that is not hidden and every command with its usage line, and
// every option it names is one of the table's.
void TestCommandTable::programHelpShowsTheTable() {
    const CliRun run = m_cli->run({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    const QString help = run.out;
    QSet<QString> declared;
    for (const CliGlobalOption& option : cliGlobalOptions()) {
        declared.insert(QLatin1String(option.name));
        // An option with a short name is listed as "-h, --help", one without by its long name
        // alone.
        const QString label = *option.shortName ? QLatin1String(option.shortName) + QStringLiteral(", ") : QString();
        const bool shown = help.contains(QStringLiteral("\n  ") + label + QLatin1String(option.name));
        // Works both ways: a listed option must not be hidden, and one that isn't hidden must be
        // listed.
        QCOMPARE(shown, option.kind != CliGlobalOption::Kind::Hidden);
    }
    for (const CliCommand& command : cliCommands()) {
        QVERIFY2(help.contains(QStringLiteral("\n  ") + usageLine(command) + QLatin1Char('\n')), command.name);
        for (const CliOption& option : command.options)
            declared.insert(QLatin1String(option.name));
    }
    // Hidden options are in the set too, so a mention of one elsewhere in the help isn't an error.
    QCOMPARE(optionsNamedIn(help) - declared, QSet<QString>());

    // A usage error before any command names the program's usage in one line.
    const CliRun wrong = m_cli->run({QStringLiteral("--colour")});
    QCOMPARE(wrong.status, 2);
    QCOMPARE(wrong.err, QStringLiteral("unknown option --colour. Usage: ") + programUsage() + QLatin1Char('\n'));
}

// The README's reference is the one the table makes, word for word (scripts/cli-reference writes it).
void TestCommandTable::readmeHoldsTheReference() {
    const QString text = readme();
    const qsizetype begin = text.indexOf(ReferenceBegin);
    const qsizetype end = text.indexOf(ReferenceEnd);
    // indexOf() gives -1 for a marker that isn't there. Without this check the cut below would
    // take a wrong piece of the README and the comparison would fail with a misleading text.
    QVERIFY2(begin >= 0 && end > begin, "README.md has no marked command reference");
    const QString held = text.mid(begin + ReferenceBegin.size(), end - begin - ReferenceBegin.size());
    const CliRun run = m_cli->run({QStringLiteral("--help-markdown")});
    QCOMPARE(run.status, 0);
    QCOMPARE(held, run.out);
    // The comparison above shows that README and program agree; this shows that what they agree on
    // has a table row for every command. A bare | would end the cell in Markdown, so those in a
    // usage line are written as \|.
    for (const CliCommand& command : cliCommands())
        QVERIFY2(held.contains(QStringLiteral("\n| `") +
                               usageLine(command).replace(QLatin1Char('|'), QStringLiteral("\\|")) +
                               QStringLiteral("` | ")),
                 command.name);
}

// The manual page names every option, command and exit status, and groff reads it without a warning.
void TestCommandTable::manualPageHasEverything() {
    const CliRun run = m_cli->run({QStringLiteral("--help-man")});
    QCOMPARE(run.status, 0);
    const QString page = run.out;
    QVERIFY(page.contains(
        QStringLiteral(".TH FABRICATOR\\-CLI 1 \"%1\" \"Fabricator %2\"").arg(Product::ReleaseDate, Product::Version)));
    // Writes a word as the page's source has it: --yes becomes \fB\-\-yes\fR. The dashes are
    // escaped because roff may set a plain one as a hyphen.
    const auto bold = [](const char* word) {
        return QStringLiteral("\\fB%1\\fR")
            .arg(QString::fromUtf8(word).replace(QLatin1Char('-'), QStringLiteral("\\-")));
    };
    for (const CliGlobalOption& option : cliGlobalOptions())
        QCOMPARE(page.contains(QStringLiteral(".TP\n") +
                               (*option.shortName ? bold(option.shortName) + QStringLiteral(", ") : QString()) +
                               bold(option.name)),
                 option.kind != CliGlobalOption::Kind::Hidden);
    for (const CliCommand& command : cliCommands()) {
        QVERIFY2(page.contains(QStringLiteral(".TP\n") + bold(command.name)), command.name);
        for (const CliOption& option : command.options)
            QVERIFY2(page.contains(bold(option.name)), option.name);
    }
    for (const CliExitStatus& status : cliExitStatuses())
        QVERIFY(page.contains(QStringLiteral(".TP\n.B %1\n").arg(status.status)));

#ifdef Q_OS_WIN
    // QSKIP leaves the function, so on Windows nothing below it runs.
    QSKIP("Windows has no groff to render the page with; the page's text was checked above");
#endif
    // Rendered as man renders it: every command and option shows, and nothing is reported.
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    // Elsewhere a missing groff fails the test and doesn't skip it, so the rendering can't drop
    // out unnoticed.
    QVERIFY2(!groff.isEmpty(), "groff (groff-base) is needed to render the manual page");
    QProcess render;
    // No file is named, so groff reads the page from its standard input. -ww turns on all its
    // warnings, and LL sets the length of a line to 100 characters.
    render.start(
        groff, {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"), QStringLiteral("-rLL=100n")});
    render.write(page.toUtf8());
    // Tells groff that the page has ended. Without it groff would go on waiting for input and the
    // wait below would run out.
    render.closeWriteChannel();
    QVERIFY(render.waitForFinished(30000));
    // Compared as text and not only by exit status, so a mere warning fails the test and is shown
    // in its report.
    QCOMPARE(QString::fromUtf8(render.readAllStandardError()), QString());
    QCOMPARE(render.exitCode(), 0);
    // Without the terminal's bold and underline; a usage longer than a line goes on in the next one.
    const QString shown =
        QString::fromUtf8(render.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral(".\b")));
    const QString flowing = shown.simplified();
    for (const CliCommand& command : cliCommands())
        QVERIFY2(flowing.contains(usageLine(command).simplified()), qPrintable(usageLine(command)));
    QVERIFY(shown.contains(QLatin1String("EXIT STATUS")));
}

void TestCommandTable::versionAsTheAboutBoxShowsIt() {
    // The second line names a language for which this test puts no file into the workspace. The
    // version must come out the same, with nothing on standard error.
    for (const QStringList& line :
         {QStringList{QStringLiteral("--version")},
          QStringList{QStringLiteral("--language"), QStringLiteral("Deutsch"), QStringLiteral("--version")}}) {
        const CliRun run = m_cli->run(line);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, Product::Version + QLatin1Char('\n'));
        QCOMPARE(run.err, QString());
    }
}

// The program's options before the command keep the rules of the commands' options: -- ends them, none
// twice, no empty value, -h for --help, nothing after an option that stands alone.
void TestCommandTable::programOptions_data() {
    // The W in a line and in HELP W stands in for a path because these rows are made before init()
    // creates the directory. programOptions() puts the path in.
    QTest::addColumn<QString>("line"); // words apart by |, W the test's workspace
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString version = Product::Version + QLatin1Char('\n');
    // The help names the workspace: HELP the one the program uses from its own directory, HELP W the
    // one the line names.
    const QString help = QStringLiteral("HELP");
    // Builds the whole line expected on standard error. A problem found before a command is known
    // names the program's usage, the default here; one found later passes the usage of its
    // command.
    const auto usage = [](const char* problem, const QString& usageLine = programUsage()) {
        return QString::fromUtf8(problem) + QStringLiteral(". Usage: ") + usageLine + QLatin1Char('\n');
    };
    const QString list = QStringLiteral("fabricator-cli list [--json]");
    QTest::addRow("a setting, then the command") << "--workspace|W|list" << 0 << ""
                                                 << "";
    QTest::addRow("a setting joined") << "--workspace=W|list" << 0 << ""
                                      << "";
    QTest::addRow("-- ends the settings") << "--workspace|W|--|list" << 0 << ""
                                          << "";
    // After -- the next word is the command, whatever it looks like, so --version is looked up as
    // a command and prints no version.
    QTest::addRow("the command after -- is a word")
        << "--workspace|W|--|--version" << 2 << "" << usage("unknown command --version");
    QTest::addRow("unknown command") << "--workspace|W|frobnicate" << 2 << "" << usage("unknown command frobnicate");
    QTest::addRow("a single dash is a word") << "--workspace|W|-x" << 2 << "" << usage("unknown command -x");
    QTest::addRow("unknown option") << "--workspace|W|--colour|list" << 2 << "" << usage("unknown option --colour");
    QTest::addRow("workspace twice") << "--workspace|W|--workspace|W|list" << 2 << ""
                                     << usage("--workspace is given twice");
    QTest::addRow("language twice") << "--workspace|W|--language|English|--language=English|list" << 2 << ""
                                    << usage("--language is given twice");
    // The two separators side by side make an empty word, which --workspace takes as its value;
    // "list" is not taken in its place.
    QTest::addRow("empty workspace") << "--workspace||list" << 2 << ""
                                     << usage("--workspace needs a value, not an empty text");
    QTest::addRow("empty workspace joined")
        << "--workspace=|list" << 2 << "" << usage("--workspace needs a value, not an empty text");
    QTest::addRow("empty language") << "--workspace|W|--language||list" << 2 << ""
                                    << usage("--language needs a value, not an empty text");
    QTest::addRow("an option for a value")
        << "--workspace|W|--language|--version" << 2 << "" << usage("--language needs a value");
    QTest::addRow("a value missing at the end") << "--workspace" << 2 << "" << usage("--workspace needs a value");
    QTest::addRow("no command") << "--workspace|W" << 2 << "" << usage("no command given");
    QTest::addRow("no command after --") << "--workspace|W|--" << 2 << "" << usage("no command given");
    QTest::addRow("nothing at all") << "" << 2 << "" << usage("no command given");
    // The usage shown is that of list, not the program's: the command is already known when the
    // language's name is refused.
    QTest::addRow("a language that is no name") << "--workspace|W|--language|../English|list" << 2 << ""
                                                << usage("--language takes the name of a language file in LANGUAGE, "
                                                         "without its directory and its .lng",
                                                         list);
    QTest::addRow("help") << "--help" << 0 << help << "";
    QTest::addRow("-h is --help") << "-h" << 0 << help << "";
    QTest::addRow("help after the settings") << "--workspace|W|--language|English|-h" << 0 << "HELP W"
                                             << "";
    QTest::addRow("nothing after --help")
        << "--help|list" << 2 << "" << usage("--help takes no further argument: \"list\"");
    QTest::addRow("nothing after -h") << "-h|list" << 2 << "" << usage("-h takes no further argument: \"list\"");
    QTest::addRow("--help takes no value") << "--help=list" << 2 << "" << usage("--help takes no value");
    QTest::addRow("version") << "--version" << 0 << version << "";
    QTest::addRow("nothing after --version")
        << "--version|extra" << 2 << "" << usage("--version takes no further argument: \"extra\"");
    // The second --version is reported as a further argument and not as given twice, since nothing
    // at all may follow the first.
    QTest::addRow("version twice") << "--version|--version" << 2 << ""
                                   << usage("--version takes no further argument: \"--version\"");
    QTest::addRow("a command's usage error names its usage")
        << "--workspace|W|list|extra" << 2 << "" << usage("list takes no further argument: \"extra\"", list);
}

void TestCommandTable::programOptions() {
    QFETCH(QString, line);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The rows hold only a mark for the help, as it names a directory that isn't known until
    // init() has run. The line break is the one the program adds when it prints.
    if (out == QLatin1String("HELP"))
        out = programHelp(QCoreApplication::applicationDirPath()) + QLatin1Char('\n');
    else if (out == QLatin1String("HELP W"))
        out = programHelp(m_dir->path()) + QLatin1Char('\n');
    // An empty line has to become no arguments at all; split() would make one empty word of it and
    // the row "nothing at all" would test something else.
    QStringList arguments = line.isEmpty() ? QStringList() : line.split(QLatin1Char('|'));
    for (QString& argument : arguments) {
        if (argument == QLatin1String("W"))
            argument = m_dir->path();
        // Turns --workspace=W into --workspace= and the path. It replaces every "=W" in a word, so
        // a new row must not have another value that begins with a capital W after the equals
        // sign.
        argument.replace(QLatin1String("=W"), QLatin1Char('=') + m_dir->path());
    }
    CliRunner cli; // no workspace of its own: the line names it
    const CliRun run = cli.run(arguments);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.status, status);
}

// --help and -h among a command's options print its help, whatever else stands there; after --
// they are words.
void TestCommandTable::helpWhereverItStands() {
    // The lines below lack arguments, and the last has an unknown option too. Help goes before all
    // these problems, so each gives the same text and status 0.
    const QString help = commandHelp(commandsNamed(QStringLiteral("copy"))) + QLatin1Char('\n');
    for (const QStringList& line :
         {QStringList{QStringLiteral("copy"), QStringLiteral("-h")},
          QStringList{QStringLiteral("copy"), QStringLiteral("A"), QStringLiteral("--help")},
          QStringList{QStringLiteral("copy"), QStringLiteral("--frobnicate"), QStringLiteral("-h")}}) {
        const CliRun run = m_cli->run(line);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, help);
    }
    // After -- the same -h is a name, and the command makes a configuration called that.
    const CliRun asName = m_cli->run({QStringLiteral("new"), QStringLiteral("--"), QStringLiteral("-h")});
    QCOMPARE(asName.status, 0);
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("PROJECTS/-h"))).isDir());
}

// A usage error is one line in the language the command line names, else in the workspace's, and
// makes nothing: neither the workspace nor its directories.
void TestCommandTable::usageErrorsInTheChosenLanguage_data() {
    QTest::addColumn<QString>("stored");   // the language in Fabricator.xml
    QTest::addColumn<QString>("line");     // after the workspace, words apart by |
    QTest::addColumn<QString>("expected"); // on standard error
    QTest::addRow("named") << ""
                           << "--language|Deutsch|copy|A"
                           << "copy braucht NEW. Aufruf: fabricator-cli copy SOURCE NEW [--json]\n";
    QTest::addRow("stored")
        << "Italiano"
        << "copy|A|B|C"
        << "copy non accetta altri argomenti: \"C\". Uso: fabricator-cli copy SOURCE NEW [--json]\n";
    // Spanish is named and Italian stored: the named one wins. The problem comes before any
    // command, so the program's usage is shown.
    QTest::addRow("named over stored") << "Italiano"
                                       << "--language|Español|--colour"
                                       << QStringLiteral("opción desconocida --colour. Uso: ") + programUsage() +
                                              QLatin1Char('\n');
    QTest::addRow("a list joined in the language")
        << "Deutsch"
        << "update|Plant|--print"
        << QStringLiteral("update braucht --port oder --ip. Aufruf: fabricator-cli ") +
               usageLine(*commandsNamed(QStringLiteral("update")).first()) + QLatin1Char('\n');
    // The name is refused and can't give the language of its own error message, so the stored one
    // does.
    QTest::addRow("an unusable language named: the stored one")
        << "Deutsch"
        << "--language|../x|list"
        << "--language nimmt den Namen einer Sprachdatei in LANGUAGE, ohne "
           "Verzeichnis und ohne .lng. Aufruf: fabricator-cli list [--json]\n";
    // The reader takes any text for Element=value. Only the command itself finds that there is no
    // such element, yet the error has the same form and the same status.
    QTest::addRow("found by the command")
        << "Español"
        << "set|Plant|Eth_IP5=1"
        << "elemento desconocido Eth_IP5. Uso: fabricator-cli set NAME [Element=value "
           "...]\n";
}

void TestCommandTable::usageErrorsInTheChosenLanguage() {
    QFETCH(QString, stored);
    QFETCH(QString, line);
    QFETCH(QString, expected);
    const QString languages = m_dir->filePath(QStringLiteral("LANGUAGE"));
    QVERIFY(QDir().mkpath(languages));
    // The names are read as UTF-8 because of the ñ in Español.lng; read as Latin-1 it would become
    // two other characters and the file wouldn't be found.
    for (const char* language : {"Deutsch.lng", "Italiano.lng", "Español.lng"})
        QVERIFY(QFile::copy(QStringLiteral(FABRICATOR_SOURCE_DIR "/data/LANGUAGE/") + QString::fromUtf8(language),
                            languages + QLatin1Char('/') + QString::fromUtf8(language)));
    // The row without a stored language gets no settings file at all.
    if (!stored.isEmpty())
        QVERIFY(TestFiles::write(
            m_dir->filePath(QStringLiteral("Fabricator.xml")),
            QStringLiteral("<Conf_Settings><lastlang><language>%1</language></lastlang></Conf_Settings>")
                .arg(stored)
                .toUtf8()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("PROJECTS/Plant"))));
    // Taken after all files above are in place and right before the run, so that any difference
    // later comes from the program. It holds the names at the top of the workspace, hidden ones
    // included, and doesn't look into the directories.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const CliRun run = m_cli->run(line.split(QLatin1Char('|')));
    QCOMPARE(run.err, expected);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.status, 2);

    // A workspace that is not there yet stays so, and its usage error is English.
    const QString fresh = m_dir->filePath(QStringLiteral("fresh"));
    // Only a path is given here; the directory isn't made. With no settings file there is no
    // stored language, hence the English text.
    CliRunner cli(fresh);
    const CliRun wrong = cli.run({QStringLiteral("copy"), QStringLiteral("A")});
    QCOMPARE(wrong.err, QStringLiteral("copy needs NEW. Usage: fabricator-cli copy SOURCE NEW [--json]\n"));
    QVERIFY(!QFileInfo::exists(fresh));
    // The row with set is left out, as there the command has already begun its work when it finds
    // the problem. The others fail before that and must leave the workspace's entries as they
    // were.
    if (!line.startsWith(QLatin1String("set")))
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

// "--" ends the options, so that a configuration whose name begins with "--" can be named.
void TestCommandTable::nameThatLooksLikeAnOption() {
    // Without -- in front the name is read as an option, which the command doesn't have: a usage
    // error that must leave no directory behind.
    const CliRun asOption = m_cli->run({QStringLiteral("new"), QStringLiteral("--odd")});
    QCOMPARE(asOption.status, 2);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("PROJECTS/--odd"))));

    const CliRun made = m_cli->run({QStringLiteral("new"), QStringLiteral("--"), QStringLiteral("--odd")});
    QCOMPARE(made.status, 0);
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("PROJECTS/--odd"))).isDir());
    // Reading the new configuration back shows that the rule holds for another command too, and
    // that what was made under this name can be used.
    const CliRun shown = m_cli->run({QStringLiteral("show"), QStringLiteral("--"), QStringLiteral("--odd")});
    QCOMPARE(shown.status, 0);
    QVERIFY(shown.out.startsWith(QLatin1String("Device_Type=")));
}

// Makes a main() with a QCoreApplication and no GUI, so the tests run without a display.
// programOptions() needs that application object to ask for its directory.
QTEST_GUILESS_MAIN(TestCommandTable)
#include "tst_CommandTable.moc"
