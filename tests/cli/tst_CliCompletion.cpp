// The shell's completion (fabricator-cli --complete): what the command table and the workspace offer
// for the word being typed.
#include "CliRunner.h"
#include "TestFiles.h"
#include "cli/Commands.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The words of a command line, split at blanks; "W" stands for the test's workspace, "_" for an empty
// word (the word being typed when nothing has been typed yet).
QStringList words(const char* line, const QString& workspace) {
    // The line "--workspace=W image P" becomes three words, the first with the folder's path after
    // the equals sign. Empty parts are dropped by the split, so a blank at the end would vanish;
    // that is why the empty word needs a sign of its own. A W inside a longer word, as in PW,F, is
    // left alone.
    QStringList result;
    for (const QString& word : QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        result.append(word == QLatin1String("W") ? workspace
                      : word == QLatin1String("_")
                          ? QString()
                          : QString(word).replace(QLatin1String("=W"), QLatin1Char('=') + workspace));
    return result;
}

} // namespace

// Runs --complete in process and compares the printed lines. Each row describes the typed line and
// the whole answer, while offers builds the same small workspace for all of them.
class tst_CliCompletion : public QObject {
    Q_OBJECT
private slots:
    void offers_data();
    void offers();
    void everyCommandOnceInTheTablesOrder();
};

void tst_CliCompletion::offers_data() {
    QTest::addColumn<QString>("line");     // after the program's name; the last word is being typed
    QTest::addColumn<QString>("expected"); // what --complete prints, its lines joined by |
    // The first line of the answer tells the shell what kind of completion follows: "words" with
    // the offers listed below it, or "files" or "directories" alone, without names.
    QTest::addRow("a command") << "sh"
                               << "words|show";
    QTest::addRow("commands of a prefix") << "--workspace W ch"
                                          << "words|check|check-version";
    QTest::addRow("settings and options of the program") << "--"
                                                         << "words|--workspace|--language|--help|--version";
    QTest::addRow("configurations in the Open dialog's order") << "--workspace W show _"
                                                               << "words|Line 2|Line 10|Plant";
    QTest::addRow("configurations of a prefix") << "--workspace W delete Li"
                                                << "words|Line 2|Line 10";
    QTest::addRow("workspace joined to its option") << "--workspace=W image P"
                                                    << "words|Plant";
    // The double dash ends the options and is not taken for the configuration, so P is still
    // completed as one.
    QTest::addRow("configuration after --") << "--workspace W delete -- P"
                                            << "words|Plant";
    // The second name is one the user makes up, so the kind is given with nothing to choose from.
    QTest::addRow("the configuration to copy, not the new name") << "--workspace W copy Plant _"
                                                                 << "words";
    QTest::addRow("languages") << "--workspace W --language _"
                               << "words|Deutsch|English";
    QTest::addRow("a language of a prefix") << "--workspace W --language E"
                                            << "words|English";
    // The fake lists ttyUSB0 first; the sorted answer shows that the order is made by the program.
    QTest::addRow("serial ports, sorted") << "--workspace W update Plant --port _"
                                          << "words|ttyS0|ttyUSB0";
    // The same option name as in the row above, but its meaning depends on the command.
    QTest::addRow("a Modbus TCP port is a number") << "--workspace W modbus Plant test --port _"
                                                   << "words";
    QTest::addRow("options of the command") << "--workspace W update Plant --p"
                                            << "words|--port|--print";
    // The command has several entries under one name, and the word after the configuration picks
    // among them. The next two rows go on with the picked entry.
    QTest::addRow("keywords of the entries of a name") << "--workspace W modbus Plant _"
                                                       << "words|test|read|write";
    QTest::addRow("choices of the entry the keyword picks") << "--workspace W modbus Plant write _"
                                                            << "words|holding|coil";
    QTest::addRow("options of the entry the keyword picks") << "--workspace W modbus Plant read holding 0 1 --w"
                                                            << "words|--watch";
    // The address belongs to --ip and is not counted as a name, so P is still the first one.
    QTest::addRow("past an option's value") << "--workspace W update --ip 10.0.0.5 P"
                                            << "words|Plant";
    QTest::addRow("the settings ended by --") << "--workspace W -- li"
                                              << "words|list";
    // After the first double dash a word with dashes is read as a command, and no command begins
    // that way.
    QTest::addRow("no setting after --") << "--workspace W -- --"
                                         << "words";
    QTest::addRow("element names, each with its =") << "--workspace W set Plant Profi_"
                                                    << "words|Profi_ID=|Profi_Baud=|Profi_NB_IN=|Profi_NB_OUT=";
    // Profi_ID and Profi_NB_OUT already have values on this line and are left out; the other two
    // of the four remain.
    QTest::addRow("an element once") << "--workspace W set Plant Profi_ID=7 Profi_NB_OUT=2 Profi_"
                                     << "words|Profi_Baud=|Profi_NB_IN=";
    // Once the equals sign is typed the word is handed back as it stands.
    QTest::addRow("an element's value is not offered") << "--workspace W set Plant Profi_ID="
                                                       << "words|Profi_ID=";
    QTest::addRow("the update options") << "--workspace W update Plant --options _"
                                        << "words|FW|FR|PW|PR";
    // The offers repeat the part already typed, because the shell replaces the whole word. PW is
    // taken, so F leaves FW and FR.
    QTest::addRow("the update options after some") << "--workspace W update Plant --options PW,F"
                                                   << "words|PW,FW|PW,FR";
    QTest::addRow("a file") << "--workspace W gsd Plant _"
                            << "files";
    QTest::addRow("a directory of an option") << "--workspace W plan p.csv --gsd _"
                                              << "directories";
    QTest::addRow("the workspace") << "--workspace _"
                                   << "directories";
    QTest::addRow("a new name") << "--workspace W new _"
                                << "words";
    // Nothing fits here, but offers still expects status 0 and no error text: a message would land
    // in the middle of the line being typed.
    QTest::addRow("unknown command") << "--workspace W frobnicate _"
                                     << "words";
    QTest::addRow("nothing after an option that stands alone") << "--version _"
                                                               << "words";
    QTest::addRow("nothing after a wrong setting") << "--frobnicate _"
                                                   << "words";
}

void tst_CliCompletion::offers() {
    QFETCH(QString, line);
    QFETCH(QString, expected);
    // A folder of its own for each row, removed when the row ends.
    QTemporaryDir dir;
    // Made in another order than the answers show, so the order cannot come from here.
    for (const char* name : {"Plant", "Line 10", "Line 2"})
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS/%1").arg(QLatin1String(name)))));
    // A plain file among the configurations: the row that lists them all would show it if folders
    // were not told from files.
    QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("PROJECTS/notes.txt")), "not a configuration"));
    // The picture shares its name with a language but lacks the .lng ending; it must not add a
    // second English to the offers.
    for (const char* file : {"English.lng", "Deutsch.lng", "English.bmp"})
        QVERIFY(TestFiles::write(dir.filePath(QStringLiteral("LANGUAGE/%1").arg(QLatin1String(file))), ""));

    CliRunner cli;
    cli.fakePorts.ports = {QStringLiteral("ttyUSB0"), QStringLiteral("ttyS0")};
    const QByteArray typed = line.toUtf8();
    const CliRun run = cli.run(QStringList{QStringLiteral("--complete")} + words(typed.constData(), dir.path()));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    // The output ends with a line break, so the split leaves an empty last piece. Taking it off
    // also proves that the break is there.
    QStringList lines = run.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.join(QLatin1Char('|')), expected);
    // The workspace is only read: completion makes nothing.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Fabricator.xml"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("MASTER"))));
}

void tst_CliCompletion::everyCommandOnceInTheTablesOrder() {
    CliRunner cli;
    // The empty word stands for a line on which nothing has been typed, so the whole table of
    // commands is offered.
    const CliRun run = cli.run({QStringLiteral("--complete"), QString()});
    QStringList names;
    // A command with several forms has an entry for each, as modbus does. Keeping the first of
    // each name gives the expected list in the table's order.
    for (const CliCommand& command : cliCommands()) {
        if (!names.contains(QLatin1String(command.name)))
            names.append(QLatin1String(command.name));
    }
    QCOMPARE(run.out, QStringLiteral("words\n") + names.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QTEST_GUILESS_MAIN(tst_CliCompletion)
#include "tst_CliCompletion.moc"
