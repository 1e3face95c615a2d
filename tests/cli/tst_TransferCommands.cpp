/*
 * Runs the command-line program's copy, export, import and delete commands through a CliRunner and
 * checks exit status, both output streams and the files on disk. Qt Test calls init() before each
 * test function and again before each data row, so every case starts from a fresh temporary
 * workspace holding one configuration, Alpha. The refusal tests list the files before and after
 * the command and require the two listings to be equal, which is how they show that a refused
 * command changed nothing. The rows expect status 1 for a refused request, 2 for wrong usage and 3
 * for an import file that cannot be used.
 */
#include "CliRunner.h"
#include "Processes.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// copy, export, import and delete on the command line.
class TestTransferCommands : public QObject {
    Q_OBJECT
private slots:
    void init();

    void copyPrintsTheNewDirectory();
    void copyRefusesNamingTheConfiguration_data();
    void copyRefusesNamingTheConfiguration();
    void exportThenImportUnderTheStoredName();
    void importWritesWhatSetWrites();
    void importRefuses_data();
    void importRefuses();
    void deleteRemovesTheConfiguration();
    void leftoversOfAKilledRunGoAtTheNextWriter();
    void usageErrors_data();
    void usageErrors();

private:
    CliRun run(const QStringList& arguments) { return m_cli->run(arguments); }
    QString projects() const { return m_dir->path() + u"/PROJECTS"_s; }
    // Such files lie beside PROJECTS, so they stay out of the listing of projects() that
    // importRefuses() compares.
    QString file(const QString& name) const { return m_dir->path() + u"/"_s + name; }
    // Exports Alpha, whose parameters differ from the defaults, to file(name).
    void exportAlpha(const QString& name) {
        // The rows of importRefuses_data() search the exported text for Profi_ID 9 and for
        // Eth_PORT 10001, which is not set here. Changing the 9, or setting Eth_PORT to another
        // value, means changing those rows too.
        QCOMPARE(run({u"set"_s, u"Alpha"_s, u"Eth_IP4=77"_s, u"Profi_ID=9"_s, u"Eth_PROTO=1"_s}).status, 0);
        const CliRun exported = run({u"export"_s, u"Alpha"_s, file(name)});
        QCOMPARE(exported.status, 0);
        QCOMPARE(exported.out, QDir::toNativeSeparators(file(name)) + u"\n"_s);
    }

    // init() replaces both objects for each test. Assigning the new directory destroys the
    // previous QTemporaryDir, which removes the last test's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
};

void TestTransferCommands::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The bare directories are enough for list to name Alpha; no ParGen.xml is written here.
    QVERIFY(QDir(m_dir->path()).mkpath(u"PROJECTS/Alpha/bin"_s));
    // Several tests compare listings of the whole workspace, so whatever the first command creates
    // has to exist before a test takes its first listing.
    m_cli = std::make_unique<CliRunner>(m_dir->path());
    // The first command makes the workspace's other directories.
    QCOMPARE(run({u"list"_s}).out, u"Alpha\n"_s);
}

void TestTransferCommands::copyPrintsTheNewDirectory() {
    // Gives Alpha a parameter of its own, so that the comparisons below have more to go on than
    // the bare directory from init().
    QCOMPARE(run({u"set"_s, u"Alpha"_s, u"Profi_ID=9"_s}).status, 0);
    const CliRun result = run({u"copy"_s, u"Alpha"_s, u"Beta"_s});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QDir::toNativeSeparators(projects() + u"/Beta"_s) + u"\n"_s);
    QCOMPARE(result.err, QString());
    QCOMPARE(TestFiles::read(projects() + u"/Beta/ParGen.xml"_s), TestFiles::read(projects() + u"/Alpha/ParGen.xml"_s));
    // The outputs can only be equal because show prints nothing that names the configuration.
    QCOMPARE(run({u"show"_s, u"Beta"_s}).out, run({u"show"_s, u"Alpha"_s}).out);
}

void TestTransferCommands::copyRefusesNamingTheConfiguration_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The prefix of the message tells which argument was at fault: here the source, in the next
    // row the new name.
    QTest::addRow("missing source") << QStringList{u"copy"_s, u"Gone"_s, u"New"_s}
                                    << u"Gone: Error! Project not Valid\n"_s;
    QTest::addRow("existing name") << QStringList{u"copy"_s, u"Alpha"_s, u"Alpha"_s}
                                   << u"Alpha: Error! Name project is not valid because directory already exists\n"_s;
    // With an empty new name there is nothing to put in front, so the message has no prefix.
    QTest::addRow("empty name") << QStringList{u"copy"_s, u"Alpha"_s, QString()}
                                << u"Error! Name Project is not valid\n"_s;
    // Joined to PROJECTS, this name would lead to x in the workspace directory itself, which is
    // why the test lists the whole workspace and not just PROJECTS.
    QTest::addRow("unsafe name") << QStringList{u"copy"_s, u"Alpha"_s, u"../x"_s}
                                 << u"../x: Error! Name project is not valid\n"_s;
}

void TestTransferCommands::copyRefusesNamingTheConfiguration() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QStringList before = TestFiles::everything(m_dir->path());
    const CliRun result = run(arguments);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, message);
    QCOMPARE(TestFiles::everything(m_dir->path()), before);
}

void TestTransferCommands::exportThenImportUnderTheStoredName() {
    // Must be set before the export, which stamps the file from this clock. The offset is 3600
    // seconds east of UTC, so 13:07:09 local time is written as 12:07:09Z.
    m_cli->fakeClock.dateTime = QDateTime(QDate(2026, 5, 4), QTime(13, 7, 9), QTimeZone(3600));
    exportAlpha(u"alpha.xml"_s);
    const QString exported = QString::fromUtf8(TestFiles::read(file(u"alpha.xml"_s)));
    QVERIFY(exported.startsWith(u"<FabricatorConfiguration>\n    <Format>1</Format>\n"_s));
    QVERIFY(exported.contains(u"<Name>Alpha</Name>"_s));
    // The time of the export, by the clock, in UTC.
    QVERIFY(exported.contains(u"<Exported>2026-05-04T12:07:09Z</Exported>"_s));

    // Into another workspace, under the name the file holds.
    QTemporaryDir other;
    // No PROJECTS directory is prepared here, unlike in init(), so the import has to manage
    // without one.
    CliRunner otherCli(other.path());
    const CliRun imported = otherCli.run({u"import"_s, file(u"alpha.xml"_s)});
    QCOMPARE(imported.status, 0);
    QCOMPARE(imported.out, QDir::toNativeSeparators(other.path() + u"/PROJECTS/Alpha"_s) + u"\n"_s);
    QCOMPARE(otherCli.run({u"show"_s, u"Alpha"_s}).out, run({u"show"_s, u"Alpha"_s}).out);
    QCOMPARE(TestFiles::read(other.path() + u"/PROJECTS/Alpha/ParGen.xml"_s),
             TestFiles::read(projects() + u"/Alpha/ParGen.xml"_s));
}

void TestTransferCommands::importWritesWhatSetWrites() {
    exportAlpha(u"alpha.xml"_s);
    // The explicit name is needed because Alpha still exists in this workspace; under the stored
    // name the import would be refused.
    QCOMPARE(run({u"import"_s, file(u"alpha.xml"_s), u"Imported"_s}).status, 0);
    // A new configuration given every value by set.
    QCOMPARE(run({u"new"_s, u"ByHand"_s}).status, 0);
    // Each line that show prints, such as Profi_ID=9, is passed on unchanged as one argument of
    // set. Empty parts are skipped because the newline at the end of the output would otherwise
    // add an empty argument.
    QStringList assignments{u"set"_s, u"ByHand"_s};
    for (const QString& line : run({u"show"_s, u"Alpha"_s}).out.split(u'\n', Qt::SkipEmptyParts))
        assignments.append(line);
    QCOMPARE(run(assignments).status, 0);
    // Compares bytes, so import and set must agree on the layout of the file as well as on its
    // values.
    QCOMPARE(TestFiles::read(projects() + u"/Imported/ParGen.xml"_s),
             TestFiles::read(projects() + u"/ByHand/ParGen.xml"_s));
}

void TestTransferCommands::importRefuses_data() {
    QTest::addColumn<QString>("from"); // a piece of the exported file
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("name"); // the name given on the command line, if any
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // %1 the file

    // 200 lies outside 1 to 125. Alpha also exists already, yet the rule's message is expected, so
    // the parameters have to be checked before the name is found to be taken.
    QTest::addRow("failing rule") << "<Profi_ID>9</Profi_ID>"
                                  << "<Profi_ID>200</Profi_ID>"
                                  << "" << 1
                                  << u"Alpha: Error PROFIBUS Slave!! ID Device must be between 1 and 125\n"_s;
    QTest::addRow("existing configuration") << ""
                                            << ""
                                            << "" << 1
                                            << u"Alpha: Error! Name project is not valid because directory "
                                               "already exists\n"_s;
    // A name read from the file has to pass the same check as one typed on the command line.
    QTest::addRow("unsafe stored name") << "<Name>Alpha</Name>"
                                        << "<Name>../up</Name>"
                                        << "" << 1 << u"../up: Error! Name project is not valid\n"_s;
    // The piece has no opening bracket, so it matches in both the start and the end tag of the
    // root element. Both are renamed and the file stays well-formed XML, just with a foreign root.
    QTest::addRow("foreign file") << "FabricatorConfiguration>"
                                  << "GeneralParameter>"
                                  << "New" << 3
                                  << u"New: \"%1\" is not an exported configuration of this configurator\n"_s;
    // The empty replacement removes the whole element. No name is given on the command line, and
    // the message then carries no prefix, whereas the foreign file row gives New and expects it in
    // front.
    QTest::addRow("damaged file") << "<Eth_PORT>10001</Eth_PORT>"
                                  << ""
                                  << "" << 3 << u"\"%1\" is damaged: the element Eth_PORT is missing\n"_s;
}

void TestTransferCommands::importRefuses() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QString, message);
    exportAlpha(u"alpha.xml"_s);
    QString contents = QString::fromUtf8(TestFiles::read(file(u"alpha.xml"_s)));
    // An empty piece means that the export is imported unchanged, as in the existing configuration
    // row.
    if (!from.isEmpty()) {
        // If the exported text ever changes, the row stops here instead of importing an unaltered
        // file and failing later with a misleading message.
        QVERIFY(contents.contains(from));
        contents.replace(from, to);
    }
    QVERIFY(TestFiles::write(file(u"in.xml"_s), contents.toUtf8()));
    const QStringList before = TestFiles::everything(projects());

    QStringList arguments{u"import"_s, file(u"in.xml"_s)};
    // An empty name stands for an argument left out; it is not passed on as an empty string.
    if (!name.isEmpty())
        arguments.append(name);
    const CliRun result = run(arguments);
    QCOMPARE(result.status, status);
    QCOMPARE(result.out, QString());
    // arg() is called only when there is a %1 to fill, since Qt prints a warning when the place
    // marker is missing.
    QCOMPARE(result.err,
             message.contains(u"%1"_s) ? message.arg(QDir::toNativeSeparators(file(u"in.xml"_s))) : message);
    QCOMPARE(TestFiles::everything(projects()), before);
}

void TestTransferCommands::deleteRemovesTheConfiguration() {
    // A second configuration shows that deleting Alpha leaves its neighbour alone.
    QVERIFY(QDir(projects()).mkpath(u"Beta/bin"_s));
    const CliRun result = run({u"delete"_s, u"Alpha"_s, u"--yes"_s});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString());
    QCOMPARE(run({u"list"_s}).out, u"Beta\n"_s);

    // --yes may come first; a name that is no configuration is refused.
    QCOMPARE(run({u"delete"_s, u"--yes"_s, u"Beta"_s}).status, 0);
    const CliRun gone = run({u"delete"_s, u"Beta"_s, u"--yes"_s});
    QCOMPARE(gone.status, 1);
    QCOMPARE(gone.err, u"Beta: Error! Project not Valid\n"_s);
    // Nothing of either is left, hidden or not; the workspace's lock file stays.
    QCOMPARE(QDir(projects()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u".lock"_s});
}

void TestTransferCommands::leftoversOfAKilledRunGoAtTheNextWriter() {
    // An import killed before its rename, a delete killed after it: their process is gone.
    QProcess ended;
    startEndingProgram(ended);
    QVERIFY(ended.waitForStarted());
    // The id has to be read while the process is running, because QProcess reports 0 once it has
    // finished. With an id of 4711 the leftovers below would be .building-4711-1 and
    // .trash-4711-2.
    const QString gone = QString::number(ended.processId());
    QVERIFY(ended.waitForFinished());
    // Taken before the leftovers are planted, so the final comparison, built from this listing,
    // fails if any of them survives.
    const QStringList before = TestFiles::everything(m_dir->path());
    QVERIFY(TestFiles::write(projects() + u"/.building-"_s + gone + u"-1/ParGen.xml"_s, "x"));
    QVERIFY(TestFiles::write(projects() + u"/.building-"_s + gone + u"-1/bin/bank.bin"_s, "x"));
    QVERIFY(TestFiles::write(projects() + u"/.trash-"_s + gone + u"-2/bin/update.log"_s, "x"));

    // A reader changes nothing; the next writer removes them before it writes.
    const QStringList left = TestFiles::everything(m_dir->path());
    QCOMPARE(run({u"list"_s}).out, u"Alpha\n"_s);
    QCOMPARE(TestFiles::everything(m_dir->path()), left);
    QCOMPARE(run({u"new"_s, u"Beta"_s}).status, 0);
    // new creates just the directory and its bin, without a ParGen.xml. The paths are added at the
    // end, so the list is sorted again to match the order of the listing.
    QStringList expected = before + QStringList{projects() + u"/Beta"_s, projects() + u"/Beta/bin"_s};
    expected.sort();
    QCOMPARE(TestFiles::everything(m_dir->path()), expected);
}

void TestTransferCommands::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::addRow("copy without new name") << QStringList{u"copy"_s, u"Alpha"_s} << u"copy SOURCE NEW"_s;
    QTest::addRow("copy with three") << QStringList{u"copy"_s, u"Alpha"_s, u"B"_s, u"C"_s} << u"copy SOURCE NEW"_s;
    QTest::addRow("export without file") << QStringList{u"export"_s, u"Alpha"_s} << u"export NAME FILE"_s;
    QTest::addRow("import without file") << QStringList{u"import"_s} << u"import FILE [NAME]"_s;
    // No file f is created: the number of arguments has to be rejected with status 2 before the
    // file matters.
    QTest::addRow("import with three") << QStringList{u"import"_s, u"f"_s, u"A"_s, u"B"_s} << u"import FILE [NAME]"_s;
    QTest::addRow("delete without --yes") << QStringList{u"delete"_s, u"Alpha"_s} << u"delete NAME --yes"_s;
    // The flag does not count as the name, even though it is the only argument.
    QTest::addRow("delete without name") << QStringList{u"delete"_s, u"--yes"_s} << u"delete NAME --yes"_s;
    QTest::addRow("delete with two names")
        << QStringList{u"delete"_s, u"Alpha"_s, u"B"_s, u"--yes"_s} << u"delete NAME --yes"_s;
    // A repeated flag is an error too, not silently accepted as one.
    QTest::addRow("delete with --yes twice")
        << QStringList{u"delete"_s, u"Alpha"_s, u"--yes"_s, u"--yes"_s} << u"delete NAME --yes"_s;
}

void TestTransferCommands::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    const QStringList before = TestFiles::everything(m_dir->path());
    const CliRun result = run(arguments);
    QCOMPARE(result.status, 2);
    // Looks for the usage line anywhere in the error output, so other text may surround it; on
    // failure the whole output is shown.
    QVERIFY2(result.err.contains(u"usage: fabricator-cli "_s + usage), qPrintable(result.err));
    QCOMPARE(TestFiles::everything(m_dir->path()), before);
}

QTEST_MAIN(TestTransferCommands)
#include "tst_TransferCommands.moc"
