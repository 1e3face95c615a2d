// The command line in a workspace that other people and programs also touch: files that are huge,
// endless, deeply nested or not files at all, and links that lead out of the workspace. Each command
// must end quickly with a clear message, in little memory, and never change anything outside.
#include "CliRunner.h"
#include "Sanitized.h"
#include "SaveFailure.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The system headers don't reliably declare this variable, so it is declared here. It is handed to
// posix_spawn so that the program inherits the environment of the test.
extern char** environ;

namespace {

// A run of the real program, with what only a process of its own shows.
struct ProgramRun : CliRun {
    qint64 elapsedMs = 0;
    qint64 cpuMs = 0; // the processor time the command took, its own and the system's for it
    long peakKiB = 0; // the command's peak resident memory
};

// What is put in place of a file.
enum class Hostile { DeepNesting, Huge, LinkToZero, Fifo };

bool makeHostile(Hostile kind, const QString& path) {
    QFile::remove(path);
    switch (kind) {
    case Hostile::DeepNesting:
        return TestFiles::write(path, QByteArray("<a>").repeated(1024 * 1024 / 3));
    case Hostile::Huge: {
        // 50 MB, sparse so that the test costs no disk.
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(qint64{50} * 1000 * 1000);
    }
    case Hostile::LinkToZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Hostile::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    return false;
}

} // namespace

// Lets the enum be stored in a test data column and fetched again with QFETCH. The macro must
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Hostile)

class TestCliHostileFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void hostileParametersFile_data();
    void hostileParametersFile();
    void hostileSettingsFile_data();
    void hostileSettingsFile();
    void noWriteThroughLinks_data();
    void noWriteThroughLinks();
    void linkedConfigurationIsNoConfiguration_data();
    void linkedConfigurationIsNoConfiguration();
    void languageNameStaysInLanguage();
    void unboundedInputEndsAtOnce_data();
    void unboundedInputEndsAtOnce();
    void linkedParametersNeverMakeTheStub_data();
    void linkedParametersNeverMakeTheStub();
    void endlessFileIsRefusedAtOnce_data();
    void endlessFileIsRefusedAtOnce();
    void largePlanGrowsInProportion();
    void outputsAreNeverWrittenThroughALink_data();
    void outputsAreNeverWrittenThroughALink();
    void failedOutputLeavesNothing_data();
    void failedOutputLeavesNothing();

private:
    // Starts a separate process and is used where time and memory count. run() below stays in this
    // process and suits tests that check only output and files.
    ProgramRun runProgram(const QStringList& arguments);
    CliRun run(const QStringList& arguments) { return m_cli->run(arguments); }
    // The workspace is the subdirectory ws of the temporary directory, so that "outside" can lie
    // next to it and still be deleted with it.
    QString workspace(const QString& relative) const { return m_dir->filePath(QStringLiteral("ws/") + relative); }

    // Declared before m_cli so that it is destroyed after it: the directory outlives the runner
    // that works in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
};

void TestCliHostileFiles::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // These directories are enough for the program to list Plant as a configuration. There is no
    // ParGen.xml yet; the tests put their own entry in its place.
    QVERIFY(QDir().mkpath(workspace(QStringLiteral("PROJECTS/Plant/bin"))));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("outside"))));
    // A file with known content outside the workspace. Tests compare it later to prove that
    // nothing was written through a link.
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("outside/file")), "<outside/>\n"));
    m_cli = std::make_unique<CliRunner>(workspace(QString()));
}

// Runs the real program and measures its peak memory, which only the waiting parent can see.
ProgramRun TestCliHostileFiles::runProgram(const QStringList& arguments) {
    const QString out = m_dir->filePath(QStringLiteral("stdout"));
    const QString err = m_dir->filePath(QStringLiteral("stderr"));
    QList<QByteArray> words{QByteArray(FABRICATOR_CLI), "--workspace", QFile::encodeName(workspace(QString()))};
    for (const QString& argument : arguments)
        words.append(argument.toUtf8());
    QList<char*> argv;
    for (QByteArray& word : words)
        argv.append(word.data());
    argv.append(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, QFile::encodeName(out).constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, QFile::encodeName(err).constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    ProgramRun result;
    if (posix_spawn(&pid, argv.first(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        result.peakKiB = usage.ru_maxrss;
        const auto ms = [](const timeval& time) { return qint64(time.tv_sec) * 1000 + time.tv_usec / 1000; };
        result.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    }
    result.elapsedMs = timer.elapsed();
    posix_spawn_file_actions_destroy(&actions);
    result.outBytes = TestFiles::read(out);
    result.out = QString::fromUtf8(result.outBytes);
    result.err = QString::fromUtf8(TestFiles::read(err));
    return result;
}

namespace {

// The hostile files and what the reader says of each; linkReason of a link to /dev/zero.
void addHostileRows(const char* linkReason) {
    // Creates the columns too, so a _data function needs only this one call and its test must
    // fetch "kind" and "reason".
    QTest::addColumn<Hostile>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addRow("1 MiB of nesting") << Hostile::DeepNesting << "elements nested deeper than 32 levels";
    QTest::addRow("50 MB") << Hostile::Huge << "the file is larger than 1 MiB";
    QTest::addRow("link to /dev/zero") << Hostile::LinkToZero << linkReason;
    QTest::addRow("FIFO") << Hostile::Fifo << "it is not a regular file";
}

} // namespace

// The parameters are never read through a link.
void TestCliHostileFiles::hostileParametersFile_data() {
    // The link itself is refused, so the reason names the link and not the device behind it.
    addHostileRows("it is a symbolic link");
}

void TestCliHostileFiles::hostileParametersFile() {
    QFETCH(Hostile, kind);
    QFETCH(QString, reason);
    const QString parGen = workspace(QStringLiteral("PROJECTS/Plant/ParGen.xml"));
    QVERIFY(makeHostile(kind, parGen));

    for (const char* command : {"show", "image"}) {
        const ProgramRun result = runProgram({QLatin1String(command), QStringLiteral("Plant")});
        QCOMPARE(result.status, 3);
        QVERIFY(result.out.isEmpty());
        QVERIFY2(result.err.contains(parGen) && result.err.contains(reason), qPrintable(result.err));
        QVERIFY2(result.elapsedMs < 1000, qPrintable(QString::number(result.elapsedMs)));
        QVERIFY2(result.peakKiB < 64L * 1024, qPrintable(QString::number(result.peakKiB)));
    }
    QVERIFY(!QFileInfo::exists(workspace(QStringLiteral("PROJECTS/Plant/bin/bank.bin"))));
}

void TestCliHostileFiles::hostileSettingsFile_data() {
    // Unlike the parameters, the settings may be reached through a link. The reader judges what
    // the link leads to, here a device.
    addHostileRows("it is not a regular file");
}

// The settings then have their defaults, as for any unreadable settings file; the command says so and
// goes on.
void TestCliHostileFiles::hostileSettingsFile() {
    QFETCH(Hostile, kind);
    QFETCH(QString, reason);
    const QString settings = workspace(QStringLiteral("Fabricator.xml"));
    QVERIFY(makeHostile(kind, settings));

    const ProgramRun result = runProgram({QStringLiteral("list")});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QStringLiteral("Plant\n"));
    QVERIFY2(result.err.startsWith(QStringLiteral("warning: ")) && result.err.contains(settings) &&
                 result.err.contains(reason) &&
                 result.err.endsWith(QStringLiteral("; the default settings are used\n")),
             qPrintable(result.err));
    QVERIFY2(result.elapsedMs < 1000, qPrintable(QString::number(result.elapsedMs)));
    if (!SanitizedBuild)
        QVERIFY2(result.peakKiB < 64L * 1024, qPrintable(QString::number(result.peakKiB)));
}

void TestCliHostileFiles::noWriteThroughLinks_data() {
    QTest::addColumn<QString>("file"); // below the configuration
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("refusal"); // %1: the link
    // The temporary directory of a row does not exist yet when the rows are made, so %1 stands for
    // the link until the test fills it in.
    const QString cannotRead = QStringLiteral("Plant: Cannot read \"%1\": it is a symbolic link\n");
    const QString cannotWrite = QStringLiteral("Plant: Cannot write \"%1\": it is a symbolic link\n");
    // The set command must read the old parameters before it can store a changed value, so it
    // already fails on reading. The image rows have no ParGen.xml, so they get as far as writing
    // bank.bin.
    const QStringList set{QStringLiteral("set"), QStringLiteral("Plant"), QStringLiteral("Eth_IP1=10")};
    const QStringList image{QStringLiteral("image"), QStringLiteral("Plant")};
    // The parameters are refused as a link already when they are read.
    QTest::addRow("ParGen.xml to a file") << "ParGen.xml"
                                          << "outside/file" << set << cannotRead;
    // The target does not exist. Opening the link for writing in the ordinary way would create
    // outside/new, which the test looks for.
    QTest::addRow("ParGen.xml dangling") << "ParGen.xml"
                                         << "outside/new" << set << cannotRead;
    QTest::addRow("bank.bin to a file") << "bin/bank.bin"
                                        << "outside/file" << image << cannotWrite;
    QTest::addRow("bank.bin dangling") << "bin/bank.bin"
                                       << "outside/new" << image << cannotWrite;
}

void TestCliHostileFiles::noWriteThroughLinks() {
    QFETCH(QString, file);
    QFETCH(QString, target);
    QFETCH(QStringList, command);
    QFETCH(QString, refusal);
    const QString link = workspace(QStringLiteral("PROJECTS/Plant/") + file);
    QVERIFY(QFile::link(m_dir->filePath(target), link));

    const CliRun result = run(command);
    QCOMPARE(result.status, 3);
    QCOMPARE(result.err, refusal.arg(link));
    // The link must still be there with its old target: replacing it by a regular file would also
    // be a change.
    QCOMPARE(QFileInfo(link).symLinkTarget(), m_dir->filePath(target));
    QCOMPARE(TestFiles::read(m_dir->filePath(QStringLiteral("outside/file"))), QByteArray("<outside/>\n"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("outside/new"))));
}

void TestCliHostileFiles::linkedConfigurationIsNoConfiguration_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("name");
    // The row links a whole configuration directory under a new name; Plant beside it stays valid.
    QTest::addRow("configuration directory") << "PROJECTS/Elsewhere"
                                             << "Elsewhere";
    // Here Plant itself is a real directory and only its bin leads outside. That is enough to make
    // it no configuration.
    QTest::addRow("its bin") << "PROJECTS/Plant/bin"
                             << "Plant";
}

void TestCliHostileFiles::linkedConfigurationIsNoConfiguration() {
    QFETCH(QString, link);
    QFETCH(QString, name);
    // Frees the name for the link. In the first row nothing exists there, which removeRecursively
    // also reports as success.
    QVERIFY(QDir(workspace(link)).removeRecursively());
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("outside")), workspace(link)));

    // A linked Elsewhere is left out and Plant remains. With a linked bin, Plant drops out too and
    // the list is empty.
    QCOMPARE(run({QStringLiteral("list")}).out, name == QLatin1String("Plant") ? QString() : QStringLiteral("Plant\n"));
    for (const QStringList& command :
         {QStringList{QStringLiteral("show"), name}, QStringList{QStringLiteral("image"), name},
          QStringList{QStringLiteral("set"), name, QStringLiteral("Eth_IP1=10")}}) {
        const CliRun result = run(command);
        // The answer is the same as for a name that does not exist, status 1, and not the read
        // error 3.
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, name + QStringLiteral(": Error! Project not Valid\n"));
    }
    // The listing shows that none of the three commands created anything in the directory behind
    // the link.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("outside"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("file")});
}

// A language name from the command line or the settings never loads a file outside LANGUAGE.
void TestCliHostileFiles::languageNameStaysInLanguage() {
    // The file really exists and has a usable line, so a program that followed the path would show
    // "Outside". From ws/LANGUAGE, the two steps up in ../../outside/x lead to the temporary
    // directory.
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("outside/x.lng")), "STR0 = Outside\r\n"));
    const CliRun typed =
        run({QStringLiteral("--language"), QStringLiteral("../../outside/x"), QStringLiteral("texts")});
    // A bad name typed on the command line is a usage error, and no texts are printed.
    QCOMPARE(typed.status, 2);
    QVERIFY(typed.out.isEmpty());

    QVERIFY(
        TestFiles::write(workspace(QStringLiteral("Fabricator.xml")),
                         "<Conf_Settings><lastlang><language>../../outside/x</language></lastlang></Conf_Settings>"));
    const CliRun stored = run({QStringLiteral("texts")});
    // The same name in the settings does not stop the command. It prints the default texts,
    // recognised by "Begin" for STR0.
    QCOMPARE(stored.status, 0);
    QVERIFY2(stored.out.contains(QStringLiteral("STR0 = Begin\r\n")), qPrintable(stored.out.left(40)));
}

namespace {

// The inputs that once took seconds and gigabytes. They are made only when a row runs: the program's
// peak memory, as the system reports it, starts from the test's own.
enum class Unbounded { Commas16MiB, Commas8MiB, ShortRows, BlankLines, LongRow, Attributes };

QByteArray unboundedBytes(Unbounded kind) {
    constexpr qsizetype MiB = qsizetype{1024} * 1024;
    switch (kind) {
    case Unbounded::Commas16MiB:
        return QByteArray(16 * MiB, ',');
    case Unbounded::Commas8MiB:
        return "Name" + QByteArray(8 * MiB - 4, ',');
    case Unbounded::ShortRows:
        return "Name\n" + QByteArray("a\n").repeated(4 * MiB - 3);
    case Unbounded::BlankLines:
        return "Name\n" + QByteArray(8 * MiB - 5, '\n');
    case Unbounded::LongRow:
        return "Name,Profi_ID\nPlant," + QByteArray(MiB, '1');
    case Unbounded::Attributes: {
        QByteArray bytes = "<GeneralParameter><Profi_ID";
        for (int i = 0; i < 50000; ++i)
            bytes += " a" + QByteArray::number(i) + "=\"1\"";
        return bytes + ">3</Profi_ID></GeneralParameter>";
    }
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Unbounded)

void TestCliHostileFiles::unboundedInputEndsAtOnce_data() {
    QTest::addColumn<QString>("file"); // in the workspace
    QTest::addColumn<Unbounded>("kind");
    QTest::addColumn<QStringList>("command"); // %1: the file
    QTest::addColumn<QString>("reason");
    // The path is filled in by the test, once init has made the directory of the row.
    const QStringList plan{QStringLiteral("plan"), QStringLiteral("%1")};
    QTest::addRow("16 MiB of commas") << "plan.csv" << Unbounded::Commas16MiB << plan
                                      << "the file is larger than 8 MiB";
    QTest::addRow("8 MiB of commas") << "plan.csv" << Unbounded::Commas8MiB << plan
                                     << "row 1: The row has more than 1000 columns";
    // The header is row 1, so 100000 allowed rows end at row 100001 and row 100002 is the first
    // too many.
    QTest::addRow("8 MiB of short rows") << "plan.csv" << Unbounded::ShortRows << plan
                                         << "row 100002: The plan has more than 100000 rows";
    // Blank lines count as rows as well. Skipping them without counting would let the reader run
    // through the whole file.
    QTest::addRow("8 MiB of blank lines")
        << "plan.csv" << Unbounded::BlankLines << plan << "row 100002: The plan has more than 100000 rows";
    QTest::addRow("a row of 1 MiB") << "plan.csv" << Unbounded::LongRow << plan
                                    << "row 2: The row is longer than 64 KiB";
    QTest::addRow("50,000 attributes") << "PROJECTS/Plant/ParGen.xml" << Unbounded::Attributes
                                       << QStringList{QStringLiteral("show"), QStringLiteral("Plant")}
                                       << "an element with more than 256 attributes (line 1)";
}

// Each ends in under a second, in little memory, with a refusal that says which bound it breaks.
void TestCliHostileFiles::unboundedInputEndsAtOnce() {
    QFETCH(QString, file);
    QFETCH(Unbounded, kind);
    QFETCH(QStringList, command);
    QFETCH(QString, reason);
    const QString path = workspace(file);
    QVERIFY(TestFiles::write(path, unboundedBytes(kind)));
    command.replaceInStrings(QStringLiteral("%1"), path);

    const ProgramRun result = runProgram(command);
    QCOMPARE(result.status, 3);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains(path) && result.err.contains(reason), qPrintable(result.err.left(300)));
    QVERIFY2(result.elapsedMs < 1000, qPrintable(QString::number(result.elapsedMs)));
    if (!SanitizedBuild)
        QVERIFY2(result.peakKiB < 64L * 1024, qPrintable(QString::number(result.peakKiB)));
}

void TestCliHostileFiles::linkedParametersNeverMakeTheStub_data() {
    QTest::addColumn<QString>("target"); // of the link ParGen.xml
    // A test for existence that follows the link would call this file missing, and the short image
    // would replace the real one.
    QTest::addRow("dangling") << "outside/nothing";
    QTest::addRow("to a file") << "outside/ParGen.xml";
}

// A missing ParGen.xml builds the short image; a link in its place is refused and the image stays.
void TestCliHostileFiles::linkedParametersNeverMakeTheStub() {
    QFETCH(QString, target);
    // These parameters are readable, so in the second row only the link itself can be the reason
    // for the refusal.
    QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("outside/ParGen.xml")),
                             "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>"));
    const QString bank = workspace(QStringLiteral("PROJECTS/Plant/bin/bank.bin"));
    // The old image has a fill pattern of its own, so that a rewritten or shortened bank.bin is
    // noticed in the last comparison.
    const QByteArray image(2048, '\x5A');
    QVERIFY(TestFiles::write(bank, image));
    const QString parGen = workspace(QStringLiteral("PROJECTS/Plant/ParGen.xml"));
    QVERIFY(QFile::link(m_dir->filePath(target), parGen));

    const CliRun result = run({QStringLiteral("image"), QStringLiteral("Plant")});
    QCOMPARE(result.status, 3);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QStringLiteral("Plant: Cannot read \"%1\": it is a symbolic link\n").arg(parGen));
    QCOMPARE(TestFiles::read(bank), image);
}

void TestCliHostileFiles::endlessFileIsRefusedAtOnce_data() {
    QTest::addColumn<QString>("file");        // in the workspace, made a link to the kernel log
    QTest::addColumn<QStringList>("command"); // %1: the file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    const QString endless = QStringLiteral("it has no more data to give without waiting");
    // The parameters are refused as a link before they are opened.
    QTest::addRow("ParGen.xml") << "PROJECTS/Plant/ParGen.xml"
                                << QStringList{QStringLiteral("show"), QStringLiteral("Plant")} << 3
                                << "it is a symbolic link";
    // Settings and language file have defaults to fall back on, so these two rows expect status 0
    // with the reason in a warning. The plan and the import can't go on without their file and end
    // with 3.
    QTest::addRow("Fabricator.xml") << "Fabricator.xml" << QStringList{QStringLiteral("list")} << 0 << endless;
    QTest::addRow("language file") << "LANGUAGE/English.lng" << QStringList{QStringLiteral("list")} << 0 << endless;
    QTest::addRow("plan") << "plan.csv" << QStringList{QStringLiteral("plan"), QStringLiteral("%1")} << 3 << endless;
    QTest::addRow("import") << "Plant.xml"
                            << QStringList{QStringLiteral("import"), QStringLiteral("%1"), QStringLiteral("Other")} << 3
                            << endless;
}

// The kernel log looks like a plain file but never ends: every reader is refused at once, and the
// command says which file it could not read.
void TestCliHostileFiles::endlessFileIsRefusedAtOnce() {
    QFETCH(QString, file);
    QFETCH(QStringList, command);
    QFETCH(int, status);
    QFETCH(QString, reason);
    // Tries whether this user may open the kernel log at all. The started program has the same
    // rights and would otherwise fail for another reason than the expected one. O_NONBLOCK keeps
    // the test itself from waiting.
    const int log = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (log < 0)
        QSKIP("the kernel log cannot be opened here");
    ::close(log);
    const QString path = workspace(file);
    // init makes no LANGUAGE directory, so the parent is created here. For the other rows it
    // exists already, which mkpath accepts.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(QFile::link(QStringLiteral("/proc/kmsg"), path));
    command.replaceInStrings(QStringLiteral("%1"), path);

    const ProgramRun result = runProgram(command);
    QCOMPARE(result.status, status);
    // Checked for every row, also those with status 0: a command that goes on must still name the
    // file it could not read.
    QVERIFY2(result.err.contains(path) && result.err.contains(reason), qPrintable(result.err));
    QVERIFY2(result.elapsedMs < 1000, qPrintable(QString::number(result.elapsedMs)));
}

namespace {

// A plan of rows new configurations with varied values.
QByteArray manyRowsPlan(int rows) {
    QByteArray csv = "Name,Device_Type,Eth_IP3,Eth_IP4,Eth_PORT,Profi_ID,Profi_NB_IN,Profi_NB_OUT\n";
    for (int i = 0; i < rows; ++i)
        csv += "Gateway " + QByteArray::number(i) + ',' + QByteArray::number(i % 2) + ',' +
               QByteArray::number(i / 250 % 250) + ',' + QByteArray::number(1 + i % 250) + ",502," +
               QByteArray::number(3 + i % 120) + ",16,8\n";
    return csv;
}

} // namespace

// A plan of many valid rows, applied with its GSD files: ten times the rows take at most about ten
// times the processor time, and each row adds only its own few hundred bytes to the peak memory. Once
// the journal of the change was held whole in memory, growing by twice its size at a time, and each
// row kept a full record of its parameters.
void TestCliHostileFiles::largePlanGrowsInProportion() {
    const int rows[] = {SanitizedBuild ? 300 : 2000, SanitizedBuild ? 3000 : 20000};
    ProgramRun runs[2];
    for (int i = 0; i < 2; ++i) {
        QVERIFY(QDir(workspace(QStringLiteral("PROJECTS"))).removeRecursively());
        QVERIFY(QDir().mkpath(workspace(QStringLiteral("PROJECTS"))));
        const QString plan = m_dir->filePath(QStringLiteral("plan.csv"));
        const QString gsd = m_dir->filePath(QStringLiteral("gsd-%1").arg(i));
        QVERIFY(TestFiles::write(plan, manyRowsPlan(rows[i])));
        runs[i] = runProgram({QStringLiteral("plan"), plan, QStringLiteral("--gsd"), gsd});
        QVERIFY2(runs[i].status == 0, qPrintable(runs[i].err.left(300)));
        QCOMPARE(runs[i].out.count(QLatin1Char('\n')), rows[i]);
        QCOMPARE(QDir(workspace(QStringLiteral("PROJECTS"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
                 rows[i]);
        QCOMPARE(QDir(gsd).entryList(QDir::Files).size(), rows[i] + 2);
    }
    if (SanitizedBuild)
        return;
    const QString figures = QStringLiteral("%1 rows: %2 ms, %3 KiB; %4 rows: %5 ms, %6 KiB")
                                .arg(rows[0])
                                .arg(runs[0].cpuMs)
                                .arg(runs[0].peakKiB)
                                .arg(rows[1])
                                .arg(runs[1].cpuMs)
                                .arg(runs[1].peakKiB);
    QVERIFY2(runs[1].cpuMs <= 14 * std::max<qint64>(runs[0].cpuMs, 50), qPrintable(figures));
    const long perRowBytes = (runs[1].peakKiB - runs[0].peakKiB) * 1024 / (rows[1] - rows[0]);
    QVERIFY2(perRowBytes < 600, qPrintable(figures));
}

namespace {

// The commands that write a file the user names, as %1.
void addOutputCommands(const QString& name) {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("file"); // the name in the directory of outputs
    QTest::addRow("%s, gsd", qPrintable(name))
        << QStringList{QStringLiteral("gsd"), QStringLiteral("Plant"), QStringLiteral("%1"), QStringLiteral("--force")}
        << QStringLiteral("Plant.gsd");
    QTest::addRow("%s, export", qPrintable(name))
        << QStringList{QStringLiteral("export"), QStringLiteral("Plant"), QStringLiteral("%1")}
        << QStringLiteral("Plant.xml");
    QTest::addRow("%s, report", qPrintable(name))
        << QStringList{QStringLiteral("report"), QStringLiteral("Plant"), QStringLiteral("%1")}
        << QStringLiteral("Plant.pdf");
}

} // namespace

void TestCliHostileFiles::outputsAreNeverWrittenThroughALink_data() {
    addOutputCommands(QString());
}

// A file named on the command line that is a link, to a file or to nothing, or lies in a directory
// that is a link: refused, its target untouched, and nothing left beside it.
void TestCliHostileFiles::outputsAreNeverWrittenThroughALink() {
    QFETCH(QStringList, command);
    QFETCH(QString, file);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("Plant"), QStringLiteral("Profi_NB_IN=4")}).status, 0);
    const QString outputs = m_dir->filePath(QStringLiteral("out"));
    const QString outside = m_dir->filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outputs));
    QVERIFY(QFile::link(outside + QStringLiteral("/file"), outputs + QStringLiteral("/to-a-file-") + file));
    QVERIFY(QFile::link(outside + QStringLiteral("/new"), outputs + QStringLiteral("/dangling-") + file));
    QVERIFY(QFile::link(outside, m_dir->filePath(QStringLiteral("linked"))));
    const QStringList outsideBefore = TestFiles::listing(outside);
    const QStringList outputsBefore = TestFiles::listing(outputs);

    for (const QString& named :
         {outputs + QStringLiteral("/to-a-file-") + file, outputs + QStringLiteral("/dangling-") + file,
          m_dir->filePath(QStringLiteral("linked/")) + file}) {
        QStringList arguments = command;
        arguments.replaceInStrings(QStringLiteral("%1"), named);
        const ProgramRun result = runProgram(arguments);
        QCOMPARE(result.status, 3);
        QVERIFY2(result.err.contains(QStringLiteral("it is a symbolic link")), qPrintable(result.err));
        QCOMPARE(TestFiles::listing(outside), outsideBefore);
        QCOMPARE(TestFiles::listing(outputs), outputsBefore);
    }
}

void TestCliHostileFiles::failedOutputLeavesNothing_data() {
    addOutputCommands(QString());
}

// A save that fails leaves neither the file nor a temporary of its own: an earlier file stays as it
// was.
void TestCliHostileFiles::failedOutputLeavesNothing() {
    QFETCH(QStringList, command);
    QFETCH(QString, file);
    QCOMPARE(run({QStringLiteral("set"), QStringLiteral("Plant"), QStringLiteral("Profi_NB_IN=4")}).status, 0);
    const QString outputs = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(TestFiles::write(outputs + QStringLiteral("/") + file, "earlier"));
    command.replaceInStrings(QStringLiteral("%1"), outputs + QStringLiteral("/") + file);
    const QStringList before = TestFiles::listing(outputs);
    ProgramRun result;
    {
        FAIL_SAVES_IN(failure, outputs);
        result = runProgram(command);
    }
    // (What it says cannot be read: the limit on what a file may hold holds for its error output too.)
    QCOMPARE(result.status, 3);
    QCOMPARE(TestFiles::listing(outputs), before);
}

// The tests need no window system: this main creates only a QCoreApplication.
QTEST_GUILESS_MAIN(TestCliHostileFiles)
#include "tst_CliHostileFiles.moc"
