#include "CliRunner.h"
#include "Processes.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace Qt::StringLiterals;

// No command reaches outside the workspace, whatever another program does to it meanwhile: a
// configuration directory swapped for a link between a command's check and its use, or PROJECTS that
// is itself a link. Every file outside stays byte for byte as it was.
class TestConfinedSteps : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void directorySwappedForALinkMidway_data();
    void directorySwappedForALinkMidway();
    void projectsThatIsALinkIsRefused_data();
    void projectsThatIsALinkIsRefused();
    void readersReadNothingThroughASwappedLink_data();
    void readersReadNothingThroughASwappedLink();
    void readersRacingASwapperReadOnlyTheConfiguration();
    void outputDirectorySwappedMidway_data();
    void outputDirectorySwappedMidway();
    void lockFileNeverLandsOutside();
    void plantedJournalNeverActs_data();
    void plantedJournalNeverActs();
    void ownJournalIsCompletedByTheNextWriterOnly();

private:
    QString projects() const { return m_dir->path() + u"/PROJECTS"_s; }
    QString outside() const { return m_dir->path() + u"/outside"_s; }
    // Runs the command while another program puts a link to the outside directory in place of the
    // entry of PROJECTS whose name starts with entry, at the nth step that reaches a path ending in step
    // (the entry itself for ".", anything beneath it for ""); whether the swap happened.
    CliRun runSwapping(QStringList arguments, const QString& entry, const QString& step, int nth, bool& swapped);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CliRunner> m_cli;
};

namespace {

QString text(int index) {
    Workspace ws;
    Load_Default_Texts(ws);
    return ws.text(index);
}

} // namespace

void TestConfinedSteps::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(u"PROJECTS/Alpha/bin"_s));
    m_cli = std::make_unique<CliRunner>(m_dir->path());
    QCOMPARE(m_cli->run({u"set"_s, u"Alpha"_s, u"Profi_ID=9"_s}).status, 0);
    QCOMPARE(m_cli->run({u"image"_s, u"Alpha"_s}).status, 0);
    QCOMPARE(m_cli->run({u"export"_s, u"Alpha"_s, m_dir->path() + u"/alpha.xml"_s}).status, 0);
    QVERIFY(TestFiles::write(m_dir->path() + u"/plan.csv"_s, "Name,Profi_ID\nAlpha,12\n"));
    // What a serial update needs besides the configuration.
    QVERIFY(TestFiles::write(m_dir->path() + u"/MASTER/sim41830.sim"_s, QByteArray(1000, 'S')));
    // An outside directory that looks like a configuration, and more.
    // Parameters that are not Alpha's, and would be read through a link: station 99, port 4242.
    QVERIFY(TestFiles::write(outside() + u"/ParGen.xml"_s,
                             "<GeneralParameter><Profi_ID>99</Profi_ID><Eth_PORT>4242</Eth_PORT>"
                             "<Profi_NB_IN>7</Profi_NB_IN></GeneralParameter>"));
    QVERIFY(TestFiles::write(outside() + u"/bin/bank.bin"_s, "outside image"));
    QVERIFY(TestFiles::write(outside() + u"/bin/update.log"_s, "outside log"));
    QVERIFY(TestFiles::write(outside() + u"/precious/file"_s, "precious"));
}

void TestConfinedSteps::cleanup() {
    DirHandle::beforeStep() = nullptr;
}

void TestConfinedSteps::directorySwappedForALinkMidway_data() {
    QTest::addColumn<QStringList>("arguments");
    // The entry of PROJECTS that is swapped (the start of its name), and the step at which: the nth
    // that reaches a path ending so, that reaches the entry itself (".") or anything beneath it ("").
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("nth");
    const QString alpha = u"Alpha"_s;
    QTest::addRow("delete") << QStringList{u"delete"_s, u"Alpha"_s, u"--yes"_s} << alpha << QString() << 1;
    QTest::addRow("set") << QStringList{u"set"_s, u"Alpha"_s, u"Profi_ID=10"_s} << alpha << QString() << 1;
    QTest::addRow("copy") << QStringList{u"copy"_s, u"Alpha"_s, u"Beta"_s} << alpha << QString() << 1;
    QTest::addRow("image") << QStringList{u"image"_s, u"Alpha"_s} << alpha << QString() << 1;
    QTest::addRow("plan") << QStringList{u"plan"_s, u"<dir>/plan.csv"_s} << alpha << QString() << 1;
    // The configuration being built, swapped while it is filled and just before it is put in place.
    const QStringList import{u"import"_s, u"<dir>/alpha.xml"_s, u"Beta"_s};
    QTest::addRow("import, filling") << import << u".building-"_s << u"/ParGen.xml"_s << 1;
    QTest::addRow("import, putting in place") << import << u".building-"_s << u"."_s << 3;
    QTest::addRow("copy, putting in place")
        << QStringList{u"copy"_s, u"Alpha"_s, u"Beta"_s} << u".building-"_s << u"."_s << 3;
    // The update writes the image, remembers the device and frames the updater's output in its log.
    const QStringList update{u"update"_s, u"Alpha"_s, u"--port"_s, u"ttyS1"_s, u"--no-verify"_s};
    QTest::addRow("update") << update << alpha << QString() << 1;
    QTest::addRow("update, remembering the device") << update << alpha << u"."_s << 1;
    QTest::addRow("update, opening its log") << update << alpha << u"/PROJECTS/Alpha/bin"_s << 2;
    QTest::addRow("update, closing its log") << update << alpha << u"/PROJECTS/Alpha/bin"_s << 3;
}

CliRun TestConfinedSteps::runSwapping(QStringList arguments, const QString& entry, const QString& step, int nth,
                                      bool& swapped) {
    arguments.replaceInStrings(u"<dir>"_s, m_dir->path());
    const QString swappedStart = projects() + u"/"_s + entry;
    int seen = 0;
    swapped = false;
    // When the command has checked the entry and is about to use it, another program puts a link to
    // the outside directory in its place.
    DirHandle::beforeStep() = [&](const QString& path) {
        if (swapped || !path.startsWith(swappedStart))
            return;
        const QString reached = projects() + u"/"_s + path.mid(projects().size() + 1).section(u'/', 0, 0);
        const bool atStep = step.isEmpty() || (step == u"."_s ? path == reached : path.endsWith(step));
        if (!atStep || ++seen < nth)
            return;
        swapped = QDir().rename(reached, m_dir->path() + u"/moved"_s) && QFile::link(outside(), reached);
    };
    CliRun result = m_cli->run(arguments);
    DirHandle::beforeStep() = nullptr;
    return result;
}

void TestConfinedSteps::directorySwappedForALinkMidway() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, entry);
    QFETCH(QString, step);
    QFETCH(int, nth);
    const QStringList before = TestFiles::listing(outside());
    bool swapped = false;
    const CliRun result = runSwapping(arguments, entry, step, nth, swapped);
    QVERIFY(swapped);
    QCOMPARE(TestFiles::listing(outside()), before);
    // Whatever the command said (a plan refuses the row whose configuration it cannot read), nothing of
    // the link's target became a configuration.
    QVERIFY2(result.status == 0 || result.status == 3 || (result.status == 1 && arguments.first() == u"plan"_s),
             qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(projects() + u"/Beta"_s));
    QVERIFY(!QFileInfo(projects() + u"/Beta"_s).isSymLink());
}

void TestConfinedSteps::readersReadNothingThroughASwappedLink_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fileItself"); // ParGen.xml swapped as it is read, else its directory
    QTest::addColumn<QString>("written"); // what the command writes, below the temporary directory
    QTest::addRow("show") << QStringList{u"show"_s, u"Alpha"_s} << false << QString();
    QTest::addRow("check") << QStringList{u"check"_s, u"Alpha"_s} << false << QString();
    QTest::addRow("export") << QStringList{u"export"_s, u"Alpha"_s, u"<dir>/again.xml"_s} << false << u"again.xml"_s;
    QTest::addRow("gsd") << QStringList{u"gsd"_s, u"Alpha"_s, u"<dir>/Alpha.gsd"_s} << false << u"Alpha.gsd"_s;
    QTest::addRow("show, the file itself") << QStringList{u"show"_s, u"Alpha"_s} << true << QString();
    QTest::addRow("export, the file itself")
        << QStringList{u"export"_s, u"Alpha"_s, u"<dir>/again.xml"_s} << true << u"again.xml"_s;
}

// A configuration's directory or its ParGen.xml swapped for a link between a reader's check and its
// read: the reader refuses, and shows or writes nothing of what the link leads to.
void TestConfinedSteps::readersReadNothingThroughASwappedLink() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, fileItself);
    QFETCH(QString, written);
    const QStringList before = TestFiles::listing(outside());
    bool swapped = false;
    CliRun result;
    if (fileItself) {
        const QString parGen = projects() + u"/Alpha/ParGen.xml"_s;
        arguments.replaceInStrings(u"<dir>"_s, m_dir->path());
        DirHandle::beforeStep() = [&](const QString& path) {
            if (!swapped && path == parGen)
                swapped = QFile::rename(parGen, m_dir->path() + u"/moved.xml"_s) &&
                          QFile::link(outside() + u"/ParGen.xml"_s, parGen);
        };
        result = m_cli->run(arguments);
        DirHandle::beforeStep() = nullptr;
    } else {
        result = runSwapping(arguments, u"Alpha"_s, QString(), 1, swapped);
    }
    QVERIFY(swapped);
    QCOMPARE(result.status, 3);
    QVERIFY2(result.err.startsWith(u"Alpha: Cannot "_s), qPrintable(result.err));
    QVERIFY(!result.out.contains(u"4242"_s) && !result.out.contains(u"=99"_s));
    if (!written.isEmpty())
        QVERIFY(!QFileInfo::exists(m_dir->path() + u"/"_s + written));
    QCOMPARE(TestFiles::listing(outside()), before);
}

// Another program swaps the configuration's directory for a link to an outside one and back, again and
// again, while show and export run: each shows the configuration's own values or refuses, and never
// what lies outside.
void TestConfinedSteps::readersRacingASwapperReadOnlyTheConfiguration() {
#ifdef Q_OS_WIN
    QSKIP("wine makes no symbolic links");
#endif
    const QString alpha = projects() + u"/Alpha"_s;
    const QString moved = m_dir->path() + u"/moved"_s;
    std::atomic<bool> done{false};
    std::atomic<int> swaps{0};
    std::unique_ptr<QThread> swapper(QThread::create([&] {
        while (!done) {
            if (QDir().rename(alpha, moved) && QFile::link(outside(), alpha)) {
                QFile::remove(alpha);
                QDir().rename(moved, alpha);
                ++swaps;
            }
            // A moment with the real directory in place, so that readers get through too.
            QThread::usleep(100);
        }
    }));
    // The swapper stops however the test ends.
    auto stop = qScopeGuard([&] {
        done = true;
        swapper->wait();
    });
    swapper->start();
    int shown = 0;
    int refused = 0;
    const QString file = m_dir->path() + u"/race.xml"_s;
    for (int run = 0; run < 200; ++run) {
        const CliRun show = m_cli->run({u"show"_s, u"Alpha"_s});
        QVERIFY2(!show.out.contains(u"4242"_s) && !show.out.contains(u"Profi_ID=99"_s), qPrintable(show.out));
        if (show.status == 0) {
            QVERIFY2(show.out.contains(u"Profi_ID=9\n"_s), qPrintable(show.out));
            ++shown;
        } else {
            QVERIFY2(show.status == 1 || show.status == 3, qPrintable(show.err));
            ++refused;
        }
        QFile::remove(file);
        const CliRun exported = m_cli->run({u"export"_s, u"Alpha"_s, file});
        const QByteArray written = TestFiles::read(file);
        QVERIFY2(!written.contains("4242"), written.constData());
        QVERIFY2(exported.status != 0 || written.contains("<Profi_ID>9</Profi_ID>"),
                 qPrintable(exported.err + QString::fromUtf8(written)));
    }
    stop.dismiss();
    done = true;
    swapper->wait();
    if (!QFileInfo::exists(alpha))
        QVERIFY(QDir().rename(moved, alpha));
    qDebug("%d shown, %d refused, %d swaps", shown, refused, int(swaps));
    QVERIFY(swaps > 0);
}

void TestConfinedSteps::outputDirectorySwappedMidway_data() {
    QTest::addColumn<QStringList>("arguments"); // <out>: the directory of outputs
    QTest::addColumn<QString>("file");
    QTest::addRow("gsd") << QStringList{u"gsd"_s, u"Alpha"_s, u"<out>/Alpha.gsd"_s} << u"Alpha.gsd"_s;
    QTest::addRow("export") << QStringList{u"export"_s, u"Alpha"_s, u"<out>/Alpha.xml"_s} << u"Alpha.xml"_s;
}

// The directory of a file named on the command line swapped for a link just before the file is saved:
// the save goes on beneath the directory it opened, and nothing reaches the link's target.
void TestConfinedSteps::outputDirectorySwappedMidway() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    const QString out = m_dir->path() + u"/out"_s;
    const QString away = m_dir->path() + u"/out-moved"_s;
    QVERIFY(QDir().mkpath(out));
    arguments.replaceInStrings(u"<out>"_s, out);
    const QStringList before = TestFiles::listing(outside());
    bool swapped = false;
    DirHandle::beforeStep() = [&](const QString& path) {
        if (!swapped && path == out + u"/"_s + file)
            swapped = QDir().rename(out, away) && QFile::link(outside(), out);
    };
    const CliRun result = m_cli->run(arguments);
    DirHandle::beforeStep() = nullptr;
    QVERIFY(swapped);
    QCOMPARE(TestFiles::listing(outside()), before);
    // The GSD file is read back by its name, which now leads to the link: that check fails.
    QVERIFY2(result.status == 0 || (result.status == 3 && arguments.first() == u"gsd"_s), qPrintable(result.err));
    QCOMPARE(QDir(away).entryList(QDir::Files | QDir::Hidden).filter(file), QStringList{file});
    QCOMPARE(QDir(away).entryList(QDir::Files | QDir::Hidden).filter(u".part"_s), QStringList());
}

// PROJECTS swapped for a link as a writer opens the workspace's lock file: the lock file is made
// beneath the directory the writer opened, never in the link's target.
void TestConfinedSteps::lockFileNeverLandsOutside() {
    const QString elsewhere = m_dir->path() + u"/elsewhere"_s;
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QFile::remove(projects() + u"/.lock"_s));
    bool swapped = false;
    DirHandle::beforeStep() = [&](const QString& path) {
        if (!swapped && path == projects() + u"/.lock"_s) {
            QFile::remove(projects() + u"/.lock"_s);
            swapped = QDir().rename(projects(), m_dir->path() + u"/moved"_s) && QFile::link(elsewhere, projects());
        }
    };
    const CliRun result = m_cli->run({u"set"_s, u"Alpha"_s, u"Profi_ID=10"_s});
    DirHandle::beforeStep() = nullptr;
    QVERIFY(swapped);
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY2(result.status == 1 || result.status == 3, qPrintable(result.err));
}

void TestConfinedSteps::projectsThatIsALinkIsRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("delete") << QStringList{u"delete"_s, u"Alpha"_s, u"--yes"_s};
    QTest::addRow("set") << QStringList{u"set"_s, u"Alpha"_s, u"Profi_ID=10"_s};
    QTest::addRow("copy") << QStringList{u"copy"_s, u"Alpha"_s, u"Beta"_s};
    QTest::addRow("image") << QStringList{u"image"_s, u"Alpha"_s};
    QTest::addRow("new") << QStringList{u"new"_s, u"Beta"_s};
}

void TestConfinedSteps::projectsThatIsALinkIsRefused() {
    QFETCH(QStringList, arguments);
    // PROJECTS is a link to a directory elsewhere that holds a configuration.
    const QString elsewhere = m_dir->path() + u"/elsewhere"_s;
    QVERIFY(QDir().rename(projects(), elsewhere));
    QVERIFY(QFile::link(elsewhere, projects()));
    const QStringList before = TestFiles::listing(elsewhere);

    const CliRun result = m_cli->run(arguments);
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.endsWith(text(TextIndex::ProjectsIsLink).arg(projects()) + u"\n"_s), qPrintable(result.err));
    QCOMPARE(TestFiles::listing(elsewhere), before);
}

namespace {

// The id of a process that has ended.
QString goneProcess() {
    QProcess ended;
    startEndingProgram(ended);
    ended.waitForStarted();
    QString pid = QString::number(ended.processId());
    ended.waitForFinished();
    return pid;
}

} // namespace

void TestConfinedSteps::plantedJournalNeverActs_data() {
    // What follows the journal's state; <out> the outside directory, <ws> PROJECTS.
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("lines");
    for (const QByteArray& state : {QByteArray("staging"), QByteArray("commit")}) {
        QTest::addRow("%s, absolute paths", state.constData())
            << state
            << QByteArray("<out>/precious\t<ws>/Alpha/ParGen.xml\n<ws>/Alpha/bin/bank.bin\t<out>/ParGen.xml\n"
                          "<out>/bin\t<ws>/Alpha/bin\n");
        QTest::addRow("%s, ways up", state.constData())
            << state << QByteArray("../outside/precious\tAlpha/ParGen.xml\nP\t../outside/precious\n");
        QTest::addRow("%s, an absolute entry", state.constData()) << state << QByteArray("P\t<out>/precious\n");
        QTest::addRow("%s, another directory outside", state.constData())
            << state << QByteArray("dir\t<out>\nD\t../ParGen.xml\n");
    }
}

// A journal that a stick brings along, of a process that is gone, naming files outside the workspace:
// readers change nothing at all, and a writer leaves it and everything it names as they are, says so
// once, and does its own work.
void TestConfinedSteps::plantedJournalNeverActs() {
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, lines);
    lines.replace("<out>", outside().toUtf8()).replace("<ws>", projects().toUtf8());
    const QString journal = projects() + u"/.journal-"_s + goneProcess() + u"-planted"_s;
    QVERIFY(TestFiles::write(journal, state + '\n' + lines));
    const QStringList before = TestFiles::listing(m_dir->path());

    for (const QStringList& reader :
         {QStringList{u"list"_s}, QStringList{u"show"_s, u"Alpha"_s}, QStringList{u"check"_s, u"Alpha"_s}}) {
        const CliRun read = m_cli->run(reader);
        QCOMPARE(read.status, 0);
        QCOMPARE(read.err, QString());
        QCOMPARE(TestFiles::listing(m_dir->path()), before);
    }
    const CliRun written = m_cli->run({u"set"_s, u"Alpha"_s, u"Profi_ID=10"_s});
    QCOMPARE(written.status, 0);
    QVERIFY2(written.err.startsWith(u"warning: "_s) && written.err.count(u'\n') == 1 &&
                 written.err.contains(u"\""_s + journal + u"\""_s),
             qPrintable(written.err));
    QCOMPARE(TestFiles::listing(outside()), before.filter(u"/outside/"_s).replaceInStrings(u"/outside"_s, QString()));
    QCOMPARE(TestFiles::read(journal), state + '\n' + lines);
    QVERIFY(m_cli->run({u"show"_s, u"Alpha"_s}).out.contains(u"Profi_ID=10\n"_s));
}

// A journal of this program, of a run killed after its commit: the next reader leaves it, the next
// writer completes it before its own change.
void TestConfinedSteps::ownJournalIsCompletedByTheNextWriterOnly() {
    const QString pid = goneProcess();
    QVERIFY(
        TestFiles::write(projects() + u"/.building-"_s + pid + u"-own/Alpha/ParGen.xml"_s,
                         TestFiles::read(projects() + u"/Alpha/ParGen.xml"_s).replace("<Profi_ID>9", "<Profi_ID>77")));
    QVERIFY(TestFiles::write(projects() + u"/.journal-"_s + pid + u"-own"_s, "commit\nP\tAlpha/ParGen.xml\n"));
    const QStringList before = TestFiles::listing(m_dir->path());
    QVERIFY(m_cli->run({u"show"_s, u"Alpha"_s}).out.contains(u"Profi_ID=9\n"_s));
    QCOMPARE(TestFiles::listing(m_dir->path()), before);

    const CliRun made = m_cli->run({u"new"_s, u"Beta"_s});
    QCOMPARE(made.status, 0);
    QCOMPARE(made.err, QString());
    QVERIFY(m_cli->run({u"show"_s, u"Alpha"_s}).out.contains(u"Profi_ID=77\n"_s));
    QCOMPARE(QDir(projects()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u".lock"_s, u"Alpha"_s, u"Beta"_s}));
}

QTEST_GUILESS_MAIN(TestConfinedSteps)
#include "tst_ConfinedSteps.moc"
