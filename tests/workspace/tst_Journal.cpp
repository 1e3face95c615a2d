#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"
#include "workspace/Journal.h"

#include "Processes.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What a run killed during a change of several files left is completed from its journal when the
// change was committed, and rolled back when it was still being staged; a running process's journal
// is left alone. A journal names only entries its own run staged, relative to the directories it was
// written for: one that names anything else (an absolute path, "..", a hidden entry, what an older
// format or another program wrote) is left as it is, told once, and never acted on, and nothing on its
// way is followed through a link.
class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void completesACommittedChange();
    void rollsBackAChangeBeingStaged();
    void leavesARunningProcessAlone();
    void commitsPathsOfAnyCharacters();
    void commitsIntoProjectsItself();
    void refusesJournalsItDidNotWrite_data();
    void refusesJournalsItDidNotWrite();
    void followsNoLinkOnTheWay_data();
    void followsNoLinkOnTheWay();
    void removesWhatAKilledStartLeft();

private:
    QString projects() const { return m_dir->path() + u"/PROJECTS"_s; }
    QString gsd() const { return m_dir->path() + u"/gsd"_s; }
    QString outside() const { return m_dir->path() + u"/outside"_s; }
    QString journal(const QString& pid) const { return projects() + u"/.journal-"_s + pid + u"-j"_s; }
    // Files as the killed run left them: a changed and a new configuration staged, and two GSD files.
    void stage(const QString& pid, const QByteArray& state);
    QHash<QString, QByteArray> contents() const;
    // What the next writer does with what killed runs left; the warnings it gives.
    QStringList tidy();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_gone;
};

void TestJournal::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QProcess ended;
    startEndingProgram(ended);
    QVERIFY(ended.waitForStarted());
    m_gone = QString::number(ended.processId());
    QVERIFY(ended.waitForFinished());
    QVERIFY(TestFiles::write(projects() + u"/Plant/ParGen.xml"_s, "old parameters"));
    QVERIFY(TestFiles::write(projects() + u"/Plant/bin/bank.bin"_s, "old image"));
    QVERIFY(TestFiles::write(gsd() + u"/Plant.gsd"_s, "old GSD"));
    QVERIFY(TestFiles::write(outside() + u"/precious"_s, "precious"));
    QVERIFY(TestFiles::write(outside() + u"/Plant/ParGen.xml"_s, "outside parameters"));
}

void TestJournal::stage(const QString& pid, const QByteArray& state) {
    const QString staging = u"/.building-"_s + pid + u"-j"_s;
    QVERIFY(TestFiles::write(projects() + staging + u"/Plant/ParGen.xml"_s, "new parameters"));
    QVERIFY(TestFiles::write(projects() + staging + u"/Fresh/ParGen.xml"_s, "fresh parameters"));
    QVERIFY(TestFiles::write(projects() + staging + u"/Fresh/bin/bank.bin"_s, "fresh image"));
    QVERIFY(TestFiles::write(gsd() + staging + u"/Plant.gsd"_s, "new GSD"));
    // The image of Plant was put in place before the run was killed.
    QVERIFY(TestFiles::write(projects() + u"/Plant/bin/bank.bin"_s, "new image"));
    // A staged file that was still being written.
    QVERIFY(TestFiles::write(gsd() + staging + u"/.saving-"_s + pid + u"-1f.part"_s, "half"));
    const QByteArray journal = state + "\ndir\t" + gsd().toUtf8() +
                               "\nP\tPlant/ParGen.xml\nP\tPlant/bin/bank.bin\nP\tFresh\nD\tPlant.gsd\nD\tFresh.gsd\n";
    QVERIFY(TestFiles::write(this->journal(pid), journal));
}

QHash<QString, QByteArray> TestJournal::contents() const {
    QHash<QString, QByteArray> files;
    for (const QString& entry : TestFiles::everything(m_dir->path()))
        files.insert(entry.mid(m_dir->path().size()), QFileInfo(entry).isSymLink() ? "link" : TestFiles::read(entry));
    return files;
}

QStringList TestJournal::tidy() {
    QStringList warnings;
    const Result<DirHandle> handle = DirHandle::open(projects());
    if (!handle)
        qFatal("PROJECTS cannot be opened");
    Journal::completeLeftovers(*handle, [&warnings](const QString& text) { warnings.append(text); });
    Configurations::removeLeftovers(*handle);
    return warnings;
}

void TestJournal::completesACommittedChange() {
    stage(m_gone, "commit");
    QCOMPARE(tidy(), QStringList());
    const QHash<QString, QByteArray> expected = {
        {u"/PROJECTS"_s, {}},
        {u"/PROJECTS/Plant"_s, {}},
        {u"/PROJECTS/Plant/ParGen.xml"_s, "new parameters"},
        {u"/PROJECTS/Plant/bin"_s, {}},
        {u"/PROJECTS/Plant/bin/bank.bin"_s, "new image"},
        {u"/PROJECTS/Fresh"_s, {}},
        {u"/PROJECTS/Fresh/ParGen.xml"_s, "fresh parameters"},
        {u"/PROJECTS/Fresh/bin"_s, {}},
        {u"/PROJECTS/Fresh/bin/bank.bin"_s, "fresh image"},
        {u"/gsd"_s, {}},
        {u"/gsd/Plant.gsd"_s, "new GSD"},
        {u"/outside"_s, {}},
        {u"/outside/precious"_s, "precious"},
        {u"/outside/Plant"_s, {}},
        {u"/outside/Plant/ParGen.xml"_s, "outside parameters"},
    };
    QCOMPARE(contents(), expected);
}

void TestJournal::rollsBackAChangeBeingStaged() {
    stage(m_gone, "staging");
    // A journal is written before anything is staged: what was put in place is not in its list.
    QVERIFY(TestFiles::write(projects() + u"/Plant/bin/bank.bin"_s, "old image"));
    QCOMPARE(tidy(), QStringList());
    const QHash<QString, QByteArray> expected = {
        {u"/PROJECTS"_s, {}},
        {u"/PROJECTS/Plant"_s, {}},
        {u"/PROJECTS/Plant/ParGen.xml"_s, "old parameters"},
        {u"/PROJECTS/Plant/bin"_s, {}},
        {u"/PROJECTS/Plant/bin/bank.bin"_s, "old image"},
        {u"/gsd"_s, {}},
        {u"/gsd/Plant.gsd"_s, "old GSD"},
        {u"/outside"_s, {}},
        {u"/outside/precious"_s, "precious"},
        {u"/outside/Plant"_s, {}},
        {u"/outside/Plant/ParGen.xml"_s, "outside parameters"},
    };
    QCOMPARE(contents(), expected);
}

void TestJournal::leavesARunningProcessAlone() {
    stage(QString::number(QCoreApplication::applicationPid()), "commit");
    const QHash<QString, QByteArray> before = contents();
    QCOMPARE(tidy(), QStringList());
    QCOMPARE(contents(), before);
}

// A GSD directory may be named with the characters that separate a journal's fields and lines, and
// with what looks like their escapes; its entries still reach it, and the journal goes once they are
// in place.
void TestJournal::commitsPathsOfAnyCharacters() {
#ifdef Q_OS_WIN
    // Windows names hold no tab or line end; the escape's own character still must come back.
    const QString odd = m_dir->path() + u"/50%25 %09"_s;
#else
    const QString odd = m_dir->path() + u"/50%25 %09 tab\tline\nend"_s;
#endif
    QVERIFY(QDir().mkpath(odd));
    const Result<DirHandle> handle = DirHandle::open(projects());
    const Result<DirHandle> other = DirHandle::open(odd);
    QVERIFY(handle && other);
    Result<Journal> started = Journal::start(*handle, &*other);
    QVERIFY2(started, qPrintable(started.error()));
    Journal change = std::move(started).value();
    QVERIFY(change.add(Journal::Root::Other, u"Plant 100%.gsd"_s));
    QVERIFY(change.add(Journal::Root::Projects, u"Plant/ParGen.xml"_s));
    QVERIFY(change.begin());
    QVERIFY(change.staging(Journal::Root::Other).writeNewFile(u"Plant 100%.gsd"_s, "new GSD"));
    QVERIFY(change.staging(Journal::Root::Projects).makeDir(u"Plant"_s));
    QVERIFY(change.staging(Journal::Root::Projects).openDir(u"Plant"_s)->writeNewFile(u"ParGen.xml"_s, "new"));
    // What the journal says of itself is what a later writer accepts from it.
    QVERIFY(!Journal::problem(TestFiles::read(change.path())));
    QList<bool> inPlace;
    const Result<void> committed = change.commit(&inPlace);
    QVERIFY2(committed, qPrintable(committed.error()));
    QCOMPARE(inPlace, (QList<bool>{true, true}));
    QCOMPARE(TestFiles::read(odd + u"/Plant 100%.gsd"_s), QByteArray("new GSD"));
    QCOMPARE(TestFiles::read(projects() + u"/Plant/ParGen.xml"_s), QByteArray("new"));
    QCOMPARE(QDir(odd).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"Plant 100%.gsd"_s});
    QCOMPARE(QDir(projects()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"Plant"_s});
}

// A GSD directory that is PROJECTS itself is staged for as PROJECTS.
void TestJournal::commitsIntoProjectsItself() {
    const Result<DirHandle> handle = DirHandle::open(projects());
    const Result<DirHandle> same = DirHandle::open(projects());
    QVERIFY(handle && same);
    Result<Journal> started = Journal::start(*handle, &*same);
    QVERIFY(started);
    Journal change = std::move(started).value();
    QVERIFY(change.add(Journal::Root::Other, u"Plant.gsd"_s));
    QVERIFY(change.begin());
    QVERIFY(change.staging(Journal::Root::Other).writeNewFile(u"Plant.gsd"_s, "GSD"));
    QVERIFY(!TestFiles::read(change.path()).contains("dir\t"));
    QVERIFY(change.commit());
    QCOMPARE(TestFiles::read(projects() + u"/Plant.gsd"_s), QByteArray("GSD"));
}

void TestJournal::refusesJournalsItDidNotWrite_data() {
    // The journal's lines after its state; <out> is the outside directory, <gsd> the GSD directory,
    // <ws> PROJECTS.
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("lines");
    for (const QByteArray& state : {QByteArray("staging"), QByteArray("commit")}) {
        const auto row = [&state](const char* name, const QByteArray& lines) {
            QTest::addRow("%s, %s", state.constData(), name) << state << lines;
        };
        // What this program wrote once, and what a planted journal holds to reach outside.
        row("absolute paths", "<ws>/.building-x/Plant/ParGen.xml\t<out>/precious\n<out>/precious\t<ws>/Plant/x\n");
        row("an absolute entry", "P\t<out>/precious\n");
        row("a way up", "P\t../outside/precious\n");
        row("a way up further in", "P\tPlant/../../outside/precious\n");
        row("an escaped way up", "P\tPlant%2F..%2F..%2Foutside\n");
        row("the directory itself", "P\t.\n");
        row("a hidden entry", "P\t.lock\n");
        row("another journal's staging", "P\t.building-1-x/Plant\n");
        row("an empty entry", "P\t\n");
        row("too deep", "P\tPlant/bin/deep/file\n");
        row("a name with a line end", "P\tPlant%0A\n");
        row("another directory without its record", "D\tPlant.gsd\n");
        row("a deep entry in the other directory", "dir\t<gsd>\nD\tsub/Plant.gsd\n");
        row("a relative other directory", "dir\toutside\nD\tprecious\n");
        row("an other directory with a way up", "dir\t<gsd>/../outside\nD\tprecious\n");
        row("two other directories", "dir\t<gsd>\ndir\t<out>\nD\tprecious\n");
        row("the other directory late", "P\tPlant/ParGen.xml\ndir\t<out>\nD\tprecious\n");
        row("an unknown mark", "X\tPlant/ParGen.xml\n");
        row("no UTF-8", "P\tPlant\xff\n");
        row("another escape", "P\tPlant%41\n");
        row("a line too long", "P\t" + QByteArray(70000, 'a') + "\n");
    }
    QTest::addRow("an unknown state") << QByteArray("done") << QByteArray("P\tPlant/ParGen.xml\n");
    QTest::addRow("a committed journal cut short") << QByteArray("commit") << QByteArray("P\tPlant/ParGen.x");
}

// The journal, what its name would have staged, and everything outside stay as they were; the writer
// says so once, naming the journal.
void TestJournal::refusesJournalsItDidNotWrite() {
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, lines);
    lines.replace("<out>", outside().toUtf8()).replace("<gsd>", gsd().toUtf8()).replace("<ws>", projects().toUtf8());
    const QString staging = u"/.building-"_s + m_gone + u"-j"_s;
    QVERIFY(TestFiles::write(projects() + staging + u"/Plant/ParGen.xml"_s, "staged parameters"));
    // A running program's staging, which no writer removes.
    QVERIFY(TestFiles::write(projects() + u"/.building-"_s + QString::number(QCoreApplication::applicationPid()) +
                                 u"-x/Plant/ParGen.xml"_s,
                             "someone's"));
    QVERIFY(TestFiles::write(outside() + staging + u"/precious"_s, "planted"));
    QVERIFY(TestFiles::write(gsd() + staging + u"/Plant.gsd"_s, "staged GSD"));
    QVERIFY(TestFiles::write(journal(m_gone), state + '\n' + lines));
    QVERIFY(Journal::problem(state + '\n' + lines));
    const QHash<QString, QByteArray> before = contents();
    const QStringList warnings = tidy();
    QCOMPARE(contents(), before);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(u"\""_s + QDir::toNativeSeparators(journal(m_gone)) + u"\""_s),
             qPrintable(warnings.first()));
    QCOMPARE(TestFiles::read(journal(m_gone)), state + '\n' + lines);
    QCOMPARE(TestFiles::read(projects() + staging + u"/Plant/ParGen.xml"_s), QByteArray("staged parameters"));
    QCOMPARE(TestFiles::read(outside() + u"/precious"_s), QByteArray("precious"));
    QCOMPARE(TestFiles::read(projects() + u"/Plant/ParGen.xml"_s), QByteArray("old parameters"));
    // The next writer of this process leaves it as it is, and has told of it already.
    QCOMPARE(tidy(), QStringList());
    QCOMPARE(contents(), before);
}

void TestJournal::followsNoLinkOnTheWay_data() {
    QTest::addColumn<QString>("link");     // below the temporary directory, made a link to the outside one
    QTest::addColumn<QByteArray>("lines"); // of the committed journal; <gsd> the GSD directory
    QTest::addRow("a configuration") << u"PROJECTS/Plant"_s << QByteArray("P\tPlant/ParGen.xml\n");
    QTest::addRow("its bin") << u"PROJECTS/Plant/bin"_s << QByteArray("P\tPlant/bin/bank.bin\n");
    QTest::addRow("the staged configuration")
        << u"PROJECTS/.building-<gone>-j/Plant"_s << QByteArray("P\tPlant/ParGen.xml\n");
    QTest::addRow("the staging directory") << u"PROJECTS/.building-<gone>-j"_s << QByteArray("P\tPlant/ParGen.xml\n");
    QTest::addRow("the GSD directory") << u"gsd"_s << QByteArray("dir\t<gsd>\nD\tPlant.gsd\n");
    QTest::addRow("the GSD staging directory")
        << u"gsd/.building-<gone>-j"_s << QByteArray("dir\t<gsd>\nD\tPlant.gsd\n");
}

// A journal of this program whose way leads through a link someone put there: nothing outside changes,
// and the journal stays for the next writer.
void TestJournal::followsNoLinkOnTheWay() {
#ifdef Q_OS_WIN
    QSKIP("wine makes no symbolic links");
#endif
    QFETCH(QString, link);
    QFETCH(QByteArray, lines);
    link.replace(u"<gone>"_s, m_gone);
    lines.replace("<gsd>", gsd().toUtf8());
    const QString staging = u"/.building-"_s + m_gone + u"-j"_s;
    QVERIFY(TestFiles::write(projects() + staging + u"/Plant/ParGen.xml"_s, "new parameters"));
    QVERIFY(TestFiles::write(projects() + staging + u"/Plant/bin/bank.bin"_s, "new image"));
    QVERIFY(TestFiles::write(gsd() + staging + u"/Plant.gsd"_s, "new GSD"));
    QVERIFY(TestFiles::write(outside() + u"/ParGen.xml"_s, "outside"));
    QVERIFY(TestFiles::write(outside() + u"/bank.bin"_s, "outside"));
    QVERIFY(TestFiles::write(outside() + u"/Plant.gsd"_s, "outside"));
    const QString linked = m_dir->path() + u"/"_s + link;
    QVERIFY(QDir().rename(linked, m_dir->path() + u"/moved"_s));
    QVERIFY(QFile::link(outside(), linked));
    QVERIFY(TestFiles::write(journal(m_gone), "commit\n" + lines));
    const QStringList before = TestFiles::listing(outside());

    QCOMPARE(tidy(), QStringList());
    QCOMPARE(TestFiles::listing(outside()), before);
    QVERIFY(QFileInfo::exists(journal(m_gone)));
}

// A journal a killed run had only just made, with nothing in it yet or its state cut, goes with what
// its name stands for.
void TestJournal::removesWhatAKilledStartLeft() {
    for (const QByteArray& bytes : {QByteArray(), QByteArray("stag")}) {
        QVERIFY(TestFiles::write(projects() + u"/.building-"_s + m_gone + u"-j/Plant/ParGen.xml"_s, "x"));
        QVERIFY(TestFiles::write(journal(m_gone), bytes));
        QCOMPARE(tidy(), QStringList());
        QVERIFY(!QFileInfo::exists(journal(m_gone)));
        QVERIFY(!QFileInfo::exists(projects() + u"/.building-"_s + m_gone + u"-j"_s));
    }
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_Journal.moc"
