/*
 * Runs the functions of Configurations against real directories and checks which names create()
 * refuses and with which text number, what it makes for accepted names, and how listing,
 * searching, opening and the two clean-up functions behave. Qt Test calls init() before each test
 * row, so a row starts from a new temporary tree that holds just app/PROJECTS. Slots ending in
 * _data supply the names and expected results for the slot they are named after. Several tests
 * compare a sorted listing of a whole tree, so a stray extra entry fails them as surely as a
 * missing one.
 */
#include "lang/TextIndex.h"
#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"

#include "Processes.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Everything below root, hidden entries included, so that a test sees anything created anywhere.
static QStringList everythingBelow(const QString& root) {
    QStringList entries;
    // FollowSymlinks is not among the flags, so a link is listed as an entry of its own and its
    // target is not entered. The clean-up test relies on this when it expects a link to remain.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next());
    // The iterator promises no order, while the callers compare lists element by element.
    entries.sort();
    return entries;
}

class TestConfigurations : public QObject {
    Q_OBJECT
private slots:
    void init();

    void refusesUnsafeNames_data();
    void refusesUnsafeNames();
    void refusesEmptyAndExisting_data();
    void refusesEmptyAndExisting();
    void refusesWhenProjectsDirIsMissing();
    void createsDirectoryWithBin_data();
    void createsDirectoryWithBin();
    void namesDifferingInCaseAreTheFileSystemsCall();

    void listsDirectoriesOnly();
    void listOfMissingDirectoryIsEmpty();

    void search_data();
    void search();

    void openAndOpenName();
    void removesLeftoversOfGoneProcessesOnly();

private:
    // Owns the tree of the current row. Replacing or destroying it deletes the directory with all
    // it holds.
    std::unique_ptr<QTemporaryDir> m_root;
    // Absolute path of PROJECTS without a trailing slash, so the tests add their own separator.
    QString m_projects;
};

void TestConfigurations::init() {
    // The assignment destroys the directory of the previous row, so nothing made by one row can
    // influence the next.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // PROJECTS sits two levels down so that "../x" and "../../x" would land inside root.
    m_projects = m_root->path() + QStringLiteral("/app/PROJECTS");
    QVERIFY(QDir().mkpath(m_projects));
}

void TestConfigurations::refusesUnsafeNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("parent then name") << "../outside";
    QTest::addRow("two levels up") << "../../outside";
    QTest::addRow("subdirectory") << "a/b";
    QTest::addRow("trailing slash") << "name/";
    // A placeholder is needed because this slot runs once before init() is called for its rows:
    // the directory a row will use does not exist yet, and for the first test m_root is still
    // null.
    QTest::addRow("absolute path") << "<root>/elsewhere"; // <root> is the test's temporary directory
    QTest::addRow("parent") << "..";
    QTest::addRow("current") << ".";
    QTest::addRow("backslash") << "a\\b";
    QTest::addRow("backslash parent") << "..\\outside";
    QTest::addRow("tab") << "tab\tname";
    QTest::addRow("line feed") << "line\nfeed";
    QTest::addRow("carriage return") << "cr\r";
    // Joined from pieces because a plain char literal would be read only up to its NUL, leaving
    // the harmless name "nul".
    QTest::addRow("nul") << (QStringLiteral("nul") + QChar(0) + QStringLiteral("x"));
    QTest::addRow("escape") << "esc\x1b";
    QTest::addRow("delete") << "del\x7f";
    // Given as a QChar because a lone byte 0x85 in a char literal is not valid UTF-8 and would not
    // arrive as U+0085.
    QTest::addRow("C1 control") << (QStringLiteral("c1") + QChar(0x85));
}

void TestConfigurations::refusesUnsafeNames() {
    QFETCH(QString, name);
    name.replace(QStringLiteral("<root>"), m_root->path());
    const QStringList before = everythingBelow(m_root->path());

    QCOMPARE(Configurations::isSafeName(name), false);
    // create() returns the number of the text that explains a refusal, or nullopt on success.
    // Unsafe names of every kind here share the number 30.
    QCOMPARE(Configurations::create(m_projects, name), std::optional<int>(30));
    // Listing from the root, not from PROJECTS, catches escapes too: "../outside" would appear in
    // app and "../../outside" beside app.
    QCOMPARE(everythingBelow(m_root->path()), before);
}

void TestConfigurations::refusesEmptyAndExisting_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("text");
    QTest::addRow("empty") << "" << 32;
    QTest::addRow("existing directory") << "Plant" << 31;
    // A file in the way gives 30; 31 is kept for a directory that already has the name.
    QTest::addRow("existing file") << "notes.txt" << 30;
    // The test makes a directory named with a single blank, so this row also fixes the order of
    // the checks: the trailing blank is reported, not the existing directory.
    QTest::addRow("blank name of an existing directory") << " " << int(TextIndex::NameTrailingDotOrBlank);
    // What Windows cannot hold, or takes for another name, refused on every system, so that the
    // workspace moves there whole.
    QTest::addRow("a device") << "CON" << int(TextIndex::NameWindowsReserved);
    QTest::addRow("a device with an extension") << "nul.txt" << int(TextIndex::NameWindowsReserved);
    QTest::addRow("a device with two") << "Aux.tar.gz" << int(TextIndex::NameWindowsReserved);
    QTest::addRow("a device and a blank") << "PRN .txt" << int(TextIndex::NameWindowsReserved);
    QTest::addRow("a serial port") << "com1" << int(TextIndex::NameWindowsReserved);
    QTest::addRow("a printer port") << "LPT9" << int(TextIndex::NameWindowsReserved);
    QTest::addRow("a port of a superscript") << QStringLiteral("COM\u00b9") << int(TextIndex::NameWindowsReserved);
    // The character is placed between two letters, as in "a<b", so that no rule about the start or
    // end of a name can be what refuses it.
    for (const char* character : {"<", ">", ":", "\"", "|", "?", "*"})
        QTest::addRow("%s", character) << QStringLiteral("a%1b").arg(QLatin1String(character))
                                       << int(TextIndex::NameWindowsCharacter);
    QTest::addRow("a trailing dot") << "Dot." << int(TextIndex::NameTrailingDotOrBlank);
    QTest::addRow("a trailing blank") << "Blank " << int(TextIndex::NameTrailingDotOrBlank);
    QTest::addRow("right-to-left override")
        << QStringLiteral("abc\u202edcba.exe") << int(TextIndex::NameDirectionControl);
    QTest::addRow("left-to-right isolate") << QStringLiteral("\u2066x") << int(TextIndex::NameDirectionControl);
    QTest::addRow("right-to-left mark") << QStringLiteral("x\u200f") << int(TextIndex::NameDirectionControl);
    // Hidden entries are never listed, and the system keeps its own there.
    QTest::addRow("hidden") << ".Plant" << 1208;
    // This name also ends in a dot, yet 1208 is expected, so the check for a leading dot has to
    // come before the one for a trailing dot.
    QTest::addRow("three dots") << "..." << 1208;
    QTest::addRow("longer than a file system allows") << QString(256, QLatin1Char('a')) << 1209;
    // The limit counts UTF-8 bytes, not characters: 128 letters of two bytes each make 256, one
    // more than the 255 that are still accepted.
    QTest::addRow("longer in UTF-8") << QString(128, QChar(0x00E9)) << 1209;
}

// All three entries are made for every row, so each refusal is decided in a directory that already
// holds a configuration, a blank name and a file.
void TestConfigurations::refusesEmptyAndExisting() {
    QFETCH(QString, name);
    QFETCH(int, text);
    QVERIFY(QDir().mkdir(m_projects + QStringLiteral("/Plant")));
    QVERIFY(QDir().mkdir(m_projects + QStringLiteral("/ ")));
    QVERIFY(TestFiles::write(m_projects + QStringLiteral("/notes.txt"), "x"));
    const QStringList before = everythingBelow(m_root->path());

    QCOMPARE(Configurations::create(m_projects, name), std::optional<int>(text));
    QCOMPARE(everythingBelow(m_root->path()), before);
}

void TestConfigurations::refusesWhenProjectsDirIsMissing() {
    const QString missing = m_root->path() + QStringLiteral("/gone/PROJECTS");
    QCOMPARE(Configurations::create(missing, QStringLiteral("Plant")), std::optional<int>(30));
    // Looks at the parent of the missing PROJECTS, so a create() that made the whole path would
    // fail here even if it still returned 30.
    QVERIFY(!QFileInfo::exists(m_root->path() + QStringLiteral("/gone")));
}

void TestConfigurations::createsDirectoryWithBin_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("plain") << "Plant";
    // Leading and doubled blanks must survive unchanged; a blank is refused only at the end of a
    // name.
    QTest::addRow("blanks kept as typed") << " Line  2";
    // Names that only look like those Windows keeps for itself.
    QTest::addRow("more than a device") << "CONSOLE";
    QTest::addRow("a tenth port") << "COM10";
    // A device name counts as the part before the first dot, so "nul.txt" is refused while "x.con"
    // is accepted.
    QTest::addRow("a device as the extension") << "x.con";
    QTest::addRow("dots inside") << "v1..2";
    QTest::addRow("non-ASCII letters") << QStringLiteral("Anlage Süd Ωmega");
    QTest::addRow("leading dash") << "-x";
    // 127 letters of two bytes plus one of a single byte make 255 bytes, the longest name
    // accepted.
    QTest::addRow("255 bytes in UTF-8") << QString(127, QChar(0x00E9)) + QStringLiteral("a");
}

void TestConfigurations::createsDirectoryWithBin() {
    QFETCH(QString, name);
    // Success is the absence of a text number.
    QCOMPARE(Configurations::create(m_projects, name), std::nullopt);

    const QString dir = m_projects + QLatin1Char('/') + name;
    // Exactly the directory and its bin, nothing else anywhere.
    QCOMPARE(everythingBelow(m_root->path()),
             QStringList({m_root->path() + QStringLiteral("/app"), m_projects, dir, dir + QStringLiteral("/bin")}));
    // The listing holds paths only and would look the same if bin were a file.
    QVERIFY(QFileInfo(dir + QStringLiteral("/bin")).isDir());
    QCOMPARE(QDir(m_projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name});
}

void TestConfigurations::namesDifferingInCaseAreTheFileSystemsCall() {
    QVERIFY(QDir().mkdir(m_projects + QStringLiteral("/Plant")));
    // Probes the file system the test runs on: only "Plant" was made, so finding "PLANT" means
    // that case is ignored. create() must then report an existing directory (31), and otherwise
    // make a second one.
    const bool caseInsensitive = QFileInfo(m_projects + QStringLiteral("/PLANT")).isDir();
    // The file system decides whether two names are the same directory.
    QCOMPARE(Configurations::create(m_projects, QStringLiteral("PLANT")),
             caseInsensitive ? std::optional<int>(31) : std::nullopt);
}

void TestConfigurations::listsDirectoriesOnly() {
    // mkdir() makes one level at a time, so "Alpha" must come before "Alpha/inner". The inner
    // directory shows that only the first level is listed.
    for (const char* dir : {"Alpha", "beta", "Gamma 3", ".hidden", "Alpha/inner"})
        QVERIFY(QDir().mkdir(m_projects + QLatin1Char('/') + QLatin1String(dir)));
    QVERIFY(TestFiles::write(m_projects + QStringLiteral("/notes.txt"), "x"));
    QVERIFY(TestFiles::write(m_projects + QStringLiteral("/.settings"), "x"));

    // In natural order, without regard to case.
    QCOMPARE(Configurations::list(m_projects), QStringList({u"Alpha"_s, u"beta"_s, u"Gamma 3"_s}));
}

void TestConfigurations::listOfMissingDirectoryIsEmpty() {
    QCOMPARE(Configurations::list(m_root->path() + QStringLiteral("/missing")), QStringList());
    // An existing but empty PROJECTS gives the same result as a missing one, so callers cannot
    // tell the two apart from the list.
    QCOMPARE(Configurations::list(m_projects), QStringList());
}

void TestConfigurations::search_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<int>("position");
    const QStringList names = {u"Beta"_s, u"ALPHA"_s, u"alpha"_s, u"Süd"_s, QString(), u"a1"_s};
    QTest::addRow("same spelling") << names << "Beta" << 0;
    // The entry at 2 is spelled exactly as wanted, but the result is 1: the first match that
    // ignores case wins, and an exact spelling has no priority.
    QTest::addRow("other case finds the first") << names << "alpha" << 1;
    QTest::addRow("mixed case") << names << "aLpHa" << 1;
    QTest::addRow("beyond A to Z case matters") << names << QStringLiteral("SÜD") << -1;
    QTest::addRow("beyond A to Z same") << names << QStringLiteral("sÜd") << -1;
    // S and D fold while ü is compared as it is, so "süD" finds "Süd" at 3, whereas "SÜD" finds
    // nothing.
    QTest::addRow("ASCII letters fold around others") << names << QStringLiteral("süD") << 3;
    QTest::addRow("prefix is no match") << names << "Bet" << -1;
    QTest::addRow("longer is no match") << names << "Betas" << -1;
    QTest::addRow("digits exact") << names << "A1" << 5;
    QTest::addRow("empty finds an empty entry") << names << "" << 4;
    QTest::addRow("empty in a list without one") << QStringList{u"x"_s} << "" << -1;
    QTest::addRow("empty list") << QStringList() << "x" << -1;
    // "@" is 0x40 and "`" is 0x60, the same distance of 0x20 as between "A" and "a". Folding that
    // flips this bit without checking for a letter would wrongly match them, as it would "[" and
    // "{" in the next row.
    QTest::addRow("@ is not ` folded") << QStringList{u"@"_s} << "`" << -1;
    QTest::addRow("[ is not { folded") << QStringList{u"["_s} << "{" << -1;
}

void TestConfigurations::search() {
    QFETCH(QStringList, names);
    QFETCH(QString, wanted);
    QFETCH(int, position);
    QCOMPARE(Configurations::search(names, wanted), position);
}

void TestConfigurations::openAndOpenName() {
    Workspace ws;
    ws.setAppDir(m_root->path() + QStringLiteral("/app"));
    QCOMPARE(Configurations::openName(ws), QString());

    // No directory "Plant" has been made, so open() has to set the name and paths without needing
    // one on disk.
    Configurations::open(ws, QStringLiteral("Plant"));
    QCOMPARE(ws.Project_Name, QStringLiteral("Plant"));
    QCOMPARE(ws.Project_Dir, m_projects + QStringLiteral("/Plant"));
    QCOMPARE(ws.File_ParGen, m_projects + QStringLiteral("/Plant/ParGen.xml"));
    QCOMPARE(Configurations::openName(ws), QStringLiteral("Plant"));

    // Opening an empty name closes the configuration.
    Configurations::open(ws, QString());
    QCOMPARE(ws.Project_Name, QString());
    QCOMPARE(ws.Project_Dir, QString());
    QVERIFY(!ws.isProjectOpen());
    // With the project directory empty, the file path shrinks to one at the root of the file
    // system. Code must therefore ask isProjectOpen() before using such paths.
    QCOMPARE(ws.File_ParGen, QStringLiteral("/ParGen.xml"));
}

// The process number in an entry's name decides its fate: leftovers of the ended process go, those
// of the running one and of this one stay. The suffixes -a to -e only tell the entries apart.
void TestConfigurations::removesLeftoversOfGoneProcessesOnly() {
    // A process that has ended, one that still runs, and this one.
    QProcess ended;
    startEndingProgram(ended);
    QVERIFY(ended.waitForStarted());
    // The number must be read before waitForFinished(), as QProcess reports 0 once the process has
    // ended.
    const QString gone = QString::number(ended.processId());
    QVERIFY(ended.waitForFinished());
    QProcess running;
    startRunningProgram(running);
    QVERIFY(running.waitForStarted());
    const QString alive = QString::number(running.processId());
    const QString own = QString::number(QCoreApplication::applicationPid());

    const QString outside = m_root->path() + u"/outside"_s;
    QVERIFY(TestFiles::write(outside + u"/kept"_s, "outside"));
    const QString projects = m_projects + u"/"_s;
    QVERIFY(TestFiles::write(projects + u".trash-"_s + gone + u"-a/ParGen.xml"_s, "x"));
    QVERIFY(TestFiles::write(projects + u".trash-"_s + gone + u"-a/bin/bank.bin"_s, "x"));
    // Links among the leftovers, which go without being followed. Wine makes no symbolic links (and
    // QFile::link makes a shortcut, a file of its own, on Windows): they are left out there.
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(outside, projects + u".trash-"_s + gone + u"-a/bin/link"_s));
    // Here the leftover itself is a link, while the one above lies inside a leftover directory;
    // both must go and leave their target intact.
    QVERIFY(QFile::link(outside, projects + u".building-"_s + gone + u"-b"_s));
#endif
    // The part after the prefix is no decimal process number, and this entry is still expected to
    // be removed.
    QVERIFY(TestFiles::write(projects + u".building-0a1b2c3d-old/ParGen.xml"_s, "x"));
    QVERIFY(TestFiles::write(projects + u".building-"_s + alive + u"-c/ParGen.xml"_s, "x"));
    QVERIFY(TestFiles::write(projects + u".trash-"_s + own + u"-d/ParGen.xml"_s, "x"));
    QVERIFY(TestFiles::write(projects + u".other/file"_s, "x"));
    // A journal that is still there keeps what it staged; journals are the journal's own to complete.
    QVERIFY(TestFiles::write(projects + u".journal-"_s + gone + u"-e"_s, "commit\n"));
    // Differs from the removed leftovers only in that a journal with the same number and suffix
    // exists, which is why it stays.
    QVERIFY(TestFiles::write(projects + u".building-"_s + gone + u"-e/Plant/ParGen.xml"_s, "x"));
    QVERIFY(TestFiles::write(projects + u"Plant/ParGen.xml"_s, "x"));
    // What saves of a configuration's files leave when they are killed, and names like theirs that
    // are not theirs.
    QVERIFY(TestFiles::write(projects + u"Plant/.ParGen.xml."_s + gone + u"-1f2e.part"_s, "x"));
    QVERIFY(TestFiles::write(projects + u"Plant/.saving-"_s + gone + u"-9ab.part"_s, "x"));
    // Temporaries are also cleaned directly in PROJECTS, not only inside a configuration and its
    // bin.
    QVERIFY(TestFiles::write(projects + u".saving-"_s + gone + u"-7.part"_s, "x"));
    QVERIFY(TestFiles::write(projects + u"Plant/.saving-"_s + alive + u"-9ab.part"_s, "x"));
    QVERIFY(TestFiles::write(projects + u"Plant/bin/.bank.bin."_s + gone + u"-a0.part"_s, "x"));
    QVERIFY(TestFiles::write(projects + u"Plant/.Device.xml."_s + alive + u"-3c.part"_s, "x"));
    // Stays because it lacks the leading dot.
    QVERIFY(TestFiles::write(projects + u"Plant/notes."_s + gone + u"-1.part"_s, "x"));
    // Stays because of its ending: those of the removed files, such as 1f2e and 9ab, are
    // hexadecimal digits, and "draft" is not.
    QVERIFY(TestFiles::write(projects + u"Plant/.notes."_s + gone + u"-draft.part"_s, "x"));
    // Stays because no file name stands between the leading dot and the process number.
    QVERIFY(TestFiles::write(projects + u"Plant/."_s + gone + u"-1.part"_s, "x"));
    // The name fits a temporary in full, but it belongs to a directory, and those are kept. The
    // link below is kept in the same way.
    QVERIFY(TestFiles::write(projects + u"Plant/bin/.kept."_s + gone + u"-1.part/file"_s, "x"));
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(outside + u"/kept"_s, projects + u"Plant/bin/.link."_s + gone + u"-1.part"_s));
#endif

    const Result<DirHandle> handle = DirHandle::open(m_projects);
    QVERIFY(handle);
    // Both functions must run before running.kill(): the entries with that process's number are
    // kept only because it is still alive. The result is checked once, for the two together.
    Configurations::removeLeftovers(*handle);
    Configurations::removeStrayTemporaries(*handle);
    running.kill();
    running.waitForFinished();

    // Each surviving directory is listed besides its contents, since everythingBelow() returns
    // both. What the test made and does not name here must be gone.
    QStringList expected = {projects + u".building-"_s + alive + u"-c"_s,
                            projects + u".building-"_s + alive + u"-c/ParGen.xml"_s,
                            projects + u".trash-"_s + own + u"-d"_s,
                            projects + u".trash-"_s + own + u"-d/ParGen.xml"_s,
                            projects + u".journal-"_s + gone + u"-e"_s,
                            projects + u".building-"_s + gone + u"-e"_s,
                            projects + u".building-"_s + gone + u"-e/Plant"_s,
                            projects + u".building-"_s + gone + u"-e/Plant/ParGen.xml"_s,
                            projects + u"Plant/.saving-"_s + alive + u"-9ab.part"_s,
                            projects + u".other"_s,
                            projects + u".other/file"_s,
                            projects + u"Plant"_s,
                            projects + u"Plant/ParGen.xml"_s,
                            projects + u"Plant/.Device.xml."_s + alive + u"-3c.part"_s,
                            projects + u"Plant/notes."_s + gone + u"-1.part"_s,
                            projects + u"Plant/.notes."_s + gone + u"-draft.part"_s,
                            projects + u"Plant/."_s + gone + u"-1.part"_s,
                            projects + u"Plant/bin"_s,
                            projects + u"Plant/bin/.kept."_s + gone + u"-1.part"_s,
                            projects + u"Plant/bin/.kept."_s + gone + u"-1.part/file"_s};
#ifndef Q_OS_WIN
    expected.append(projects + u"Plant/bin/.link."_s + gone + u"-1.part"_s);
#endif
    // everythingBelow() sorts in the same way, so the order written above does not matter.
    expected.sort();
    QCOMPARE(everythingBelow(m_projects), expected);
    // Where links were made, two removed ones pointed at this directory; following either while
    // deleting would have destroyed the file.
    QCOMPARE(TestFiles::read(outside + u"/kept"_s), QByteArray("outside"));
}

// Provides a QCoreApplication without any GUI. The .moc include below has to stay because the
// Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestConfigurations)
#include "tst_Configurations.moc"
