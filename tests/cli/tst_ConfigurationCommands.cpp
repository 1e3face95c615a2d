/*
 * Runs commands on a throwaway workspace and compares the exit status, the printed and error text
 * and the files on disk with what is expected. init() builds an empty workspace before each test
 * function and data row, so nothing carries over between rows. The tests expect status 0 for
 * success, 1 for a refused name, 2 for wrong usage and 3 when PROJECTS cannot be read. Where a
 * refusal must leave no trace, a snapshot from everything() is taken before the command and
 * compared after it.
 */
#include "CliRunner.h"
#include "Processes.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test calls the private slots in the order declared here. A slot ending in _data is not a test
// itself: it supplies the rows for the slot of the same name without the ending, whose QFETCH
// calls must match its columns in name and type.
class TestConfigurationCommands : public QObject {
    Q_OBJECT
private slots:
    void init();

    void newCreatesAndPrintsDirectory();
    void newRefuses_data();
    void newRefuses();
    void usageErrors_data();
    void usageErrors();
    void listShowsWhatTheOpenDialogShows();
    void listOfNoConfigurationsIsEmpty();
    void newTakesLongestName();
    void nameRuleRefusesExistingName_data();
    void nameRuleRefusesExistingName();
    void unreadableProjectsIsAnError_data();
    void unreadableProjectsIsAnError();
    void namesWindowsCannotHoldAreRefusedEverywhere_data();
    void namesWindowsCannotHoldAreRefusedEverywhere();
    void directionControlsAreShownEscaped();
    void trailingDotNamesNoOtherConfiguration();

private:
    CliRun run(const QStringList& arguments) { return m_cli->run(arguments); }
    // Starts at m_root, one level above the workspace, so that the snapshot is not limited to the
    // workspace itself.
    QStringList everything() const { return TestFiles::everything(m_root->path()); }

    // Declared before m_cli and therefore destroyed after it: the runner is gone before the
    // directory is deleted.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<CliRunner> m_cli;
    QString m_workspace;
    QString m_projects;
};

void TestConfigurationCommands::init() {
    // Replacing the pointer destroys the directory of the previous row, which removes it from disk
    // with its contents.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_workspace = m_root->path() + u"/ws"_s;
    m_projects = m_workspace + u"/PROJECTS"_s;
    // Creates ws and PROJECTS in one step, since mkpath makes missing parents too. The tests put
    // directories straight into PROJECTS and rely on it being there.
    QVERIFY(QDir().mkpath(m_projects));
    m_cli = std::make_unique<CliRunner>(m_workspace);
}

void TestConfigurationCommands::newCreatesAndPrintsDirectory() {
    // The leading blank belongs to the name: it has to survive both in the printed path and in the
    // directory made, so nothing may trim it.
    const CliRun result = run({u"new"_s, u" Plant 7"_s});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QDir::toNativeSeparators(m_projects + u"/ Plant 7"_s) + u"\n"_s);
    QCOMPARE(result.err, QString());
    QVERIFY(QFileInfo(m_projects + u"/ Plant 7/bin"_s).isDir());
    // The command line never writes the settings.
    QVERIFY(!QFileInfo::exists(m_workspace + u"/Fabricator.xml"_s));
}

void TestConfigurationCommands::newRefuses_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown"); // how the refusal names it; the name itself when empty
    const QString notValid = u"Error! Name project is not valid\n"_s;
    const QString hidden = u"Error! The name of a configuration cannot begin with \".\"\n"_s;
    const QString tooLong = u"Error! The name of a configuration can be at most 255 bytes long in UTF-8\n"_s;
    // The empty name has its own text, with a capital "Project", and newRefuses() expects it
    // without a "name: " in front, as there is no name to show.
    QTest::addRow("empty") << "" << u"Error! Name Project is not valid\n"_s << QString();
    QTest::addRow("existing") << "Existing" << u"Error! Name project is not valid because directory already exists\n"_s
                              << QString();
    QTest::addRow("parent then name") << "../outside" << notValid << QString();
    QTest::addRow("subdirectory") << "a/b" << notValid << QString();
    QTest::addRow("parent") << ".." << notValid << QString();
    QTest::addRow("current") << "." << notValid << QString();
    QTest::addRow("backslash") << "a\\b" << notValid << QString();
    QTest::addRow("line feed") << "a\nb" << notValid << u"a\\x0ab"_s;
    // The hex escape in the name ends at "[", which is no hex digit, so the name holds the single
    // character 0x1b. The expected text has a doubled backslash and so spells out the four
    // characters \x1b.
    QTest::addRow("escape sequence") << "a\x1b[2Jb" << notValid << u"a\\x1b[2Jb"_s;
    QTest::addRow("hidden") << ".Plant" << hidden << QString();
    // Only "." and ".." themselves count as not valid; a longer name that begins with dots falls
    // under the rule for hidden names.
    QTest::addRow("hidden, two dots") << "..Plant" << hidden << QString();
    QTest::addRow("256 bytes") << QString(256, u'a') << tooLong << QString();
    // The limit counts bytes, not letters: é takes two bytes in UTF-8, so 128 of them make 256,
    // one more than allowed.
    QTest::addRow("256 bytes in 128 letters") << QString(128, u'é') << tooLong << QString();
}

void TestConfigurationCommands::newRefuses() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // Needed by the "existing" row; the other rows run with it in place as well.
    QVERIFY(QDir().mkdir(m_projects + u"/Existing"_s));
    run({u"list"_s}); // lets the workspace create its directories first
    const QStringList before = everything();

    const CliRun result = run({u"new"_s, name});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    // The refusal names the configuration.
    QCOMPARE(result.err, name.isEmpty() ? message : (shown.isEmpty() ? name : shown) + u": "_s + message);
    // A refusal has to come before the first write: no directory may be left behind, not even a
    // partly built one.
    QCOMPARE(everything(), before);
}

void TestConfigurationCommands::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("new without a name") << QStringList{u"new"_s};
    QTest::addRow("new with two names") << QStringList{u"new"_s, u"a"_s, u"b"_s};
    QTest::addRow("list with an argument") << QStringList{u"list"_s, u"a"_s};
}

void TestConfigurationCommands::usageErrors() {
    QFETCH(QStringList, arguments);
    const CliRun result = run(arguments);
    QCOMPARE(result.status, 2);
    QVERIFY(!result.err.isEmpty());
    // The filter leaves out QDir::Hidden, so dot entries such as .lock do not count; what must not
    // appear is a configuration "a" or "b".
    QCOMPARE(QDir(m_projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestConfigurationCommands::listShowsWhatTheOpenDialogShows() {
    // Only direct, visible subdirectories of PROJECTS are configurations: .hidden, Alpha/nested
    // and the file notes.txt below must all be missing from the list.
    for (const QString& dir : {u"Alpha"_s, u"beta"_s, u".hidden"_s, u"Alpha/nested"_s})
        QVERIFY(QDir().mkpath(m_projects + QLatin1Char('/') + dir));
    QVERIFY(TestFiles::write(m_projects + u"/notes.txt"_s, "x"));
    for (const QString& dir : {u"Süd"_s, u"Line 10"_s, u"line 3"_s, u"Line 2"_s})
        QVERIFY(QDir().mkpath(m_projects + QLatin1Char('/') + dir));

    // In the order the Open dialog lists them: natural, without regard to case.
    const CliRun result = run({u"list"_s});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, u"Alpha\nbeta\nLine 2\nline 3\nLine 10\nSüd\n"_s);
}

void TestConfigurationCommands::listOfNoConfigurationsIsEmpty() {
    const CliRun result = run({u"list"_s});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString());
}

// The file systems of a workspace allow 255 bytes a name: a name of exactly that length is taken.
void TestConfigurationCommands::newTakesLongestName() {
    // 127 letters of two bytes and one of a single byte make 254 + 1 = 255 bytes, exactly the
    // limit.
    const QString name = QString(127, u'é') + u"a"_s;
    const CliRun result = run({u"new"_s, name});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());
    QCOMPARE(run({u"list"_s}).out, name + u"\n"_s);
}

// A command that names a configuration refuses a name that breaks a rule of its own with that rule's
// text, and names it with its control characters escaped.
void TestConfigurationCommands::nameRuleRefusesExistingName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("err");
    QTest::addRow("hidden") << ".Plant" << u".Plant: Error! The name of a configuration cannot begin with \".\"\n"_s;
    QTest::addRow("300 bytes")
        << QString(300, u'a')
        << QString(300, u'a') + u": Error! The name of a configuration can be at most 255 bytes long in UTF-8\n"_s;
    // No rule about the name itself applies here, so the answer is the one for a configuration
    // that does not exist, with both control characters escaped.
    QTest::addRow("control characters") << "\x1b]0;title\x07Plant"
                                        << u"\\x1b]0;title\\x07Plant: Error! Project not Valid\n"_s;
}

void TestConfigurationCommands::nameRuleRefusesExistingName() {
    QFETCH(QString, name);
    QFETCH(QString, err);
    // The hidden directory really exists, so its refusal can only come from the rule about names
    // and not from a missing directory.
    QVERIFY(QDir().mkdir(m_projects + u"/.Plant"_s));
    for (const char* command : {"show", "image", "check"}) {
        const CliRun result = run({QLatin1String(command), name});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, err);
    }
}

void TestConfigurationCommands::unreadableProjectsIsAnError_data() {
    QTest::addColumn<bool>("aFile"); // a file in its place, or a directory without permissions
    QTest::addColumn<QString>("reason");
#ifdef Q_OS_WIN
    QTest::addRow("a file") << true << "it is not a directory";
#else
    QTest::addRow("a file") << true << "Not a directory";
#endif
    QTest::addRow("no permission") << false << "Permission denied";
}

// Listing nothing would say that there are no configurations.
void TestConfigurationCommands::unreadableProjectsIsAnError() {
    QFETCH(bool, aFile);
    QFETCH(QString, reason);
    if (aFile) {
        // The directory has to go first, as a file cannot be written under a name that a directory
        // holds.
        QVERIFY(QDir(m_projects).removeRecursively());
        QVERIFY(TestFiles::write(m_projects, "x"));
    } else {
#ifdef Q_OS_WIN
        QSKIP("permission bits do not keep a directory's owner out on Windows");
#endif
        if (runsAsRoot())
            QSKIP("permissions do not hold for root");
        QVERIFY(QFile::setPermissions(m_projects, QFileDevice::Permissions()));
    }
    const CliRun result = run({u"list"_s});
    // Access is given back before the comparisons, because a failing QCOMPARE returns at once and
    // would leave the temporary directory with a part its owner cannot enter.
    QFile::setPermissions(m_projects, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(result.status, 3);
    QCOMPARE(result.out, QString());
    // Passing both values to one arg() call fills the markers in a single pass, so a "%2" that
    // happened to be in the path would not be replaced.
    QCOMPARE(result.err, u"Cannot read \"%1\": %2\n"_s.arg(QDir::toNativeSeparators(m_projects), reason));
}

namespace {

// Takes the expected message from the program's own default texts, so these tests check which text
// is used and not its wording. Callers write ::text where a local variable named text hides the
// function.
QString text(int index) {
    Workspace ws;
    Load_Default_Texts(ws);
    return ws.text(index);
}

} // namespace

void TestConfigurationCommands::namesWindowsCannotHoldAreRefusedEverywhere_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("text");
    QTest::addColumn<QString>("shown"); // how the refusal names it
    QTest::addRow("a device") << u"CON"_s << int(TextIndex::NameWindowsReserved) << u"CON"_s;
    QTest::addRow("a device with an extension")
        << u"lpt1.txt"_s << int(TextIndex::NameWindowsReserved) << u"lpt1.txt"_s;
    QTest::addRow("a colon") << u"a:b"_s << int(TextIndex::NameWindowsCharacter) << u"a:b"_s;
    QTest::addRow("a trailing dot") << u"Dot."_s << int(TextIndex::NameTrailingDotOrBlank) << u"Dot."_s;
    QTest::addRow("a direction override")
        << u"abc\u202edcba.exe"_s << int(TextIndex::NameDirectionControl) << u"abc\\u202edcba.exe"_s;
}

// Each way a new configuration comes about refuses a name that a workspace cannot carry to Windows, with
// the text that says why, before anything is written.
void TestConfigurationCommands::namesWindowsCannotHoldAreRefusedEverywhere() {
    QFETCH(QString, name);
    QFETCH(int, text);
    QFETCH(QString, shown);
    // Alpha and its export give copy and import a valid source, which leaves the new name as the
    // only reason to refuse. The snapshot follows this setup so that it includes these files.
    QCOMPARE(run({u"new"_s, u"Alpha"_s}).status, 0);
    QCOMPARE(run({u"export"_s, u"Alpha"_s, m_root->path() + u"/alpha.xml"_s}).status, 0);
    QVERIFY(TestFiles::write(m_root->path() + u"/plan.csv"_s, "Name,Profi_ID\n" + name.toUtf8() + ",4\n"));
    const QStringList before = everything();
    const QString refusal = shown + u": "_s + ::text(text) + u"\n"_s;
    for (const QStringList& command : {QStringList{u"new"_s, name}, QStringList{u"copy"_s, u"Alpha"_s, name},
                                       QStringList{u"import"_s, m_root->path() + u"/alpha.xml"_s, name}}) {
        const CliRun result = run(command);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, refusal);
        QCOMPARE(everything(), before);
    }
    const CliRun planned = run({u"plan"_s, m_root->path() + u"/plan.csv"_s});
    QCOMPARE(planned.status, 1);
    // A plan names the row instead of the configuration. The header counts as row 1, so the first
    // entry is row 2.
    QCOMPARE(planned.err, u"row 2: "_s + ::text(text) + u"\n"_s);
    QCOMPARE(everything(), before);
}

// A configuration that came from elsewhere with a character that turns the text around is listed and
// named with that character escaped, so that its name reads as it is; it is still a configuration.
void TestConfigurationCommands::directionControlsAreShownEscaped() {
    const QString name = u"abc\u202edcba.exe"_s;
    // Made directly on disk, because the new command refuses this name.
    QVERIFY(QDir().mkpath(m_projects + u"/"_s + name + u"/bin"_s));
    const CliRun listed = run({u"list"_s});
    QCOMPARE(listed.out, u"abc\\u202edcba.exe\n"_s);
    QCOMPARE(run({u"show"_s, name}).status, 0);
    // Looking up a name does not apply the rule against direction controls: an unknown one is
    // simply reported as no valid project, with the character escaped.
    const CliRun missing = run({u"show"_s, u"x\u202ey"_s});
    QCOMPARE(missing.err, u"x\\u202ey: "_s + ::text(TextIndex::ProjectNotValid) + u"\n"_s);
}

// On Windows a name with a trailing dot or blank is another's ("Dot." is "Dot"): it names no
// configuration there, and nothing is done to the other one under it.
void TestConfigurationCommands::trailingDotNamesNoOtherConfiguration() {
#ifndef Q_OS_WIN
    QSKIP("only Windows takes \"Dot.\" for \"Dot\"");
#else
    QCOMPARE(run({u"new"_s, u"Dot"_s}).status, 0);
    const QStringList before = everything();
    for (const QStringList& command :
         {QStringList{u"show"_s, u"Dot."_s}, QStringList{u"set"_s, u"Dot "_s, u"Profi_ID=5"_s}}) {
        const CliRun result = run(command);
        QCOMPARE(result.status, 1);
        // Only the end is compared, since the two commands pass different names, "Dot." and "Dot
        // ".
        QVERIFY2(result.err.endsWith(::text(TextIndex::NameTrailingDotOrBlank) + u"\n"_s), qPrintable(result.err));
    }
    // Unlike show and set, delete is expected to answer that there is no such project. Dot must
    // still be there afterwards, as the snapshot and the list confirm.
    const CliRun deleted = run({u"delete"_s, u"Dot."_s, u"--yes"_s});
    QCOMPARE(deleted.status, 1);
    QCOMPARE(deleted.err, u"Dot.: "_s + ::text(TextIndex::ProjectNotValid) + u"\n"_s);
    QCOMPARE(everything(), before);
    QCOMPARE(run({u"list"_s}).out, u"Dot\n"_s);
#endif
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestConfigurationCommands)
#include "tst_ConfigurationCommands.moc"
