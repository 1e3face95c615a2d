// The command table against what is made from it: the reader, the help of the program and of every
// command, the README's reference and the manual page.
#include "CliRunner.h"
#include "TestFiles.h"
#include "base/Product.h"
#include "cli/CommandHelp.h"
#include "cli/Commands.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

int doNothing(CliContext&, const CliArguments&) {
    return 0;
}

using Count = CliArgument::Count;
using Need = CliOption::Need;

// A table with every kind of declaration, the way the real one uses them.
const QList<CliCommand>& sampleTable() {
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

QList<const CliCommand*> sampleEntries(const char* name) {
    QList<const CliCommand*> entries;
    for (const CliCommand& command : sampleTable()) {
        if (qstrcmp(command.name, name) == 0)
            entries.append(&command);
    }
    return entries;
}

// What a reading gave, as one text: "NAME=a; --port=b", in the order of the declaration.
QString given(const CliReading& reading) {
    QStringList parts;
    for (const CliArgument& argument : reading.command->arguments) {
        for (const QString& value : reading.arguments.values(argument.name))
            parts.append(QLatin1String(argument.name) + QLatin1Char('=') + value);
    }
    for (const CliOption& option : reading.command->options) {
        if (reading.arguments.has(option.name))
            parts.append(QLatin1String(option.name) + QLatin1Char('=') + reading.arguments.value(option.name));
    }
    return parts.join(QStringLiteral("; "));
}

// The words of a command line written "a|b|c"; "a|" ends in an empty word.
QStringList words(const char* line) {
    return *line ? QString::fromUtf8(line).split(QLatin1Char('|')) : QStringList();
}

// The options a text names: --word, not the -- that ends the options.
QSet<QString> optionsNamedIn(const QString& text) {
    QSet<QString> names;
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        names.insert(match.captured());
    return names;
}

QString readme() {
    return QString::fromUtf8(TestFiles::read(QStringLiteral(FABRICATOR_SOURCE_DIR "/README.md")));
}

const QLatin1String ReferenceBegin("<!-- The command reference below is made from the command table: "
                                   "scripts/cli-reference writes it. -->\n");
const QLatin1String ReferenceEnd("<!-- End of the command reference. -->");

} // namespace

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
    void nameThatLooksLikeAnOption();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
};

void TestCommandTable::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_cli = std::make_unique<CliRunner>(m_dir->path());
}

void TestCommandTable::reading_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("given");   // when the arguments are right
    QTest::addColumn<QString>("problem"); // how the problem begins, when they are not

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
    wrong("empty where text is needed", "import", "|Plant", "import needs FILE, not an empty text");
    right("none of many", "set", "Plant", "NAME=Plant");
    right("many", "set", "Plant|a=1|b=2", "NAME=Plant; Element=value=a=1; Element=value=b=2");
    right("required flag", "delete", "Plant|--yes", "NAME=Plant; --yes=");
    right("required flag first", "delete", "--yes|Plant", "NAME=Plant; --yes=");
    wrong("required flag missing", "delete", "Plant", "delete needs --yes");
    wrong("flag twice", "delete", "Plant|--yes|--yes", "--yes is given twice");
    wrong("flag with a value", "delete", "Plant|--yes=1", "--yes takes no value");
    right("one of two", "update", "Plant|--ip|10.0.0.5", "NAME=Plant; --ip=10.0.0.5");
    right("value joined", "update", "Plant|--port=ttyS0|--print", "NAME=Plant; --port=ttyS0; --print=");
    right("empty value", "update", "Plant|--port|ttyS0|--options|", "NAME=Plant; --port=ttyS0; --options=");
    wrong("neither of two", "update", "Plant|--print", "update needs --port or --ip");
    wrong("both of two", "update", "Plant|--port|a|--ip|b", "give either --port or --ip, not more");
    wrong("value missing at the end", "update", "Plant|--ip", "--ip needs a value");
    wrong("option for a value", "update", "Plant|--ip|--print", "--ip needs a value");
    wrong("empty value where text is needed", "update", "Plant|--ip|a|--gsd|", "--gsd needs a value");
    right("end of options", "copy", "--|--odd|-x", "SOURCE=--odd; NEW=-x");
    right("options before the end", "delete", "--yes|--|--odd", "NAME=--odd; --yes=");
    right("keyword", "modbus", "Plant|test|--unit|3", "NAME=Plant; test=test; --unit=3");
    right("second keyword", "modbus", "Plant|read|coils|7|--watch|100",
          "NAME=Plant; read=read; KIND=coils; START=7; --watch=100");
    wrong("choice not offered", "modbus", "Plant|read|inputs|7",
          "modbus takes coils or holding for KIND, not \"inputs\"");
    wrong("option of the other keyword", "modbus", "Plant|test|--watch|100", "unknown option --watch");
    wrong("keyword not offered", "modbus", "Plant|write", "modbus takes test or read");
}

void TestCommandTable::reading() {
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(QString, given);
    QFETCH(QString, problem);
    const CliReading reading = readCommandArguments(sampleEntries(command.toUtf8().constData()), arguments);
    QVERIFY(!reading.help);
    if (problem.isEmpty()) {
        QCOMPARE(reading.problem, QString());
        QCOMPARE(::given(reading), given);
    } else {
        QVERIFY2(reading.problem.startsWith(problem), qPrintable(reading.problem));
    }
}

// Each option the table declares is read as that command's, with its value where it takes one.
void TestCommandTable::everyDeclaredOptionIsRead() {
    for (const CliCommand& command : cliCommands()) {
        for (const CliOption& option : command.options) {
            QStringList line;
            for (const CliArgument& argument : command.arguments)
                line.append(argument.choices.isEmpty() ? QStringLiteral("x") : argument.choices.first());
            line.append(QLatin1String(option.name));
            if (*option.valueName)
                line.append(QStringLiteral("v"));
            const CliReading reading = readCommandArguments(commandsNamed(QLatin1String(command.name)), line);
            QVERIFY2(!reading.problem.contains(QLatin1String("unknown option")), qPrintable(reading.problem));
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
        QVERIFY2(commandsNamed(name).first() == &command ? help.startsWith(usage)
                                                         : help.contains(QLatin1Char('\n') + usage),
                 qPrintable(help));
        const QString flowing = help.simplified();
        QVERIFY2(flowing.contains(QString::fromUtf8(command.summary).simplified()), command.name);
        // The help of a name shows every entry of that name (modbus NAME test, read, write).
        QSet<QString> declared{QStringLiteral("--help")};
        for (const CliCommand* entry : commandsNamed(name)) {
            for (const CliOption& option : entry->options)
                declared.insert(QLatin1String(option.name));
        }
        for (const CliArgument& argument : command.arguments) {
            if (*argument.description)
                QVERIFY2(flowing.contains(QLatin1String(argument.name) + QLatin1Char(' ') +
                                          QString::fromUtf8(argument.description).simplified()),
                         argument.name);
        }
        for (const CliOption& option : command.options) {
            declared.insert(QLatin1String(option.name));
            QVERIFY2(flowing.contains(QString::fromUtf8(option.description).simplified()), option.name);
            QVERIFY2(help.contains(QStringLiteral("\n  ") + QLatin1String(option.name)), option.name);
        }
        if (*command.notes)
            QVERIFY2(flowing.contains(QString::fromUtf8(command.notes).simplified()), command.name);
        QCOMPARE(optionsNamedIn(help) - declared, QSet<QString>());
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
        const bool shown = help.contains(QStringLiteral("\n  ") + QLatin1String(option.name));
        QCOMPARE(shown, option.kind != CliGlobalOption::Kind::Hidden);
    }
    for (const CliCommand& command : cliCommands()) {
        QVERIFY2(help.contains(QStringLiteral("\n  ") + usageLine(command) + QLatin1Char('\n')), command.name);
        for (const CliOption& option : command.options)
            declared.insert(QLatin1String(option.name));
    }
    QCOMPARE(optionsNamedIn(help) - declared, QSet<QString>());

    // A usage error before any command repeats the program's help.
    const CliRun wrong = m_cli->run({QStringLiteral("--colour")});
    QCOMPARE(wrong.status, 2);
    QCOMPARE(wrong.err, QStringLiteral("unknown option --colour\n") + help);
}

// The README's reference is the one the table makes, word for word (scripts/cli-reference writes it).
void TestCommandTable::readmeHoldsTheReference() {
    const QString text = readme();
    const qsizetype begin = text.indexOf(ReferenceBegin);
    const qsizetype end = text.indexOf(ReferenceEnd);
    QVERIFY2(begin >= 0 && end > begin, "README.md has no marked command reference");
    const QString held = text.mid(begin + ReferenceBegin.size(), end - begin - ReferenceBegin.size());
    const CliRun run = m_cli->run({QStringLiteral("--help-markdown")});
    QCOMPARE(run.status, 0);
    QCOMPARE(held, run.out);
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
    QVERIFY(page.contains(QStringLiteral(".TH FABRICATOR\\-CLI 1 \"\" \"Fabricator %1\"").arg(Product::Version)));
    const auto bold = [](const char* word) {
        return QStringLiteral("\\fB%1\\fR")
            .arg(QString::fromUtf8(word).replace(QLatin1Char('-'), QStringLiteral("\\-")));
    };
    for (const CliGlobalOption& option : cliGlobalOptions())
        QCOMPARE(page.contains(QStringLiteral(".TP\n") + bold(option.name)),
                 option.kind != CliGlobalOption::Kind::Hidden);
    for (const CliCommand& command : cliCommands()) {
        QVERIFY2(page.contains(QStringLiteral(".TP\n") + bold(command.name)), command.name);
        for (const CliOption& option : command.options)
            QVERIFY2(page.contains(bold(option.name)), option.name);
    }
    for (const CliExitStatus& status : cliExitStatuses())
        QVERIFY(page.contains(QStringLiteral(".TP\n.B %1\n").arg(status.status)));

#ifdef Q_OS_WIN
    QSKIP("Windows has no groff to render the page with; the page's text was checked above");
#endif
    // Rendered as man renders it: every command and option shows, and nothing is reported.
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    QVERIFY2(!groff.isEmpty(), "groff (groff-base) is needed to render the manual page");
    QProcess render;
    render.start(
        groff, {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"), QStringLiteral("-rLL=100n")});
    render.write(page.toUtf8());
    render.closeWriteChannel();
    QVERIFY(render.waitForFinished(30000));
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
    for (const QStringList& line :
         {QStringList{QStringLiteral("--version")},
          QStringList{QStringLiteral("--language"), QStringLiteral("Deutsch"), QStringLiteral("--version")}}) {
        const CliRun run = m_cli->run(line);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, Product::Version + QLatin1Char('\n'));
        QCOMPARE(run.err, QString());
    }
}

// "--" ends the options, so that a configuration whose name begins with "--" can be named.
void TestCommandTable::nameThatLooksLikeAnOption() {
    const CliRun asOption = m_cli->run({QStringLiteral("new"), QStringLiteral("--odd")});
    QCOMPARE(asOption.status, 2);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("PROJECTS/--odd"))));

    const CliRun made = m_cli->run({QStringLiteral("new"), QStringLiteral("--"), QStringLiteral("--odd")});
    QCOMPARE(made.status, 0);
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("PROJECTS/--odd"))).isDir());
    const CliRun shown = m_cli->run({QStringLiteral("show"), QStringLiteral("--"), QStringLiteral("--odd")});
    QCOMPARE(shown.status, 0);
    QVERIFY(shown.out.startsWith(QLatin1String("Device_Type=")));
}

QTEST_GUILESS_MAIN(TestCommandTable)
#include "tst_CommandTable.moc"
