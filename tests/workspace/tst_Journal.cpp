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
// is left alone.
class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void completesACommittedChange();
    void rollsBackAChangeBeingStaged();
    void leavesARunningProcessAlone();
    void commitsPathsOfAnyCharacters();

private:
    QString projects() const { return m_dir->path() + u"/PROJECTS"_s; }
    QString gsd() const { return m_dir->path() + u"/gsd"_s; }
    // Files as the killed run left them: a changed and a new configuration staged, and a GSD file.
    void stage(const QString& pid, const QByteArray& state);
    QHash<QString, QByteArray> contents() const;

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
}

void TestJournal::stage(const QString& pid, const QByteArray& state) {
    const QString staging = projects() + u"/.building-"_s + pid + u"-s"_s;
    const QString stagedGsd = gsd() + u"/.building-"_s + pid + u"-g-Plant.gsd"_s;
    QVERIFY(TestFiles::write(staging + u"/0/ParGen.xml"_s, "new parameters"));
    QVERIFY(TestFiles::write(staging + u"/1/ParGen.xml"_s, "fresh parameters"));
    QVERIFY(TestFiles::write(staging + u"/1/bin/bank.bin"_s, "fresh image"));
    QVERIFY(TestFiles::write(stagedGsd, "new GSD"));
    // The image of Plant was put in place before the run was killed.
    QVERIFY(TestFiles::write(projects() + u"/Plant/bin/bank.bin"_s, "new image"));
    // A staged file that was still being written.
    QVERIFY(TestFiles::write(gsd() + u"/..building-"_s + pid + u"-g-Fresh.gsd."_s + pid + u"-1f.part"_s, "half"));
    QByteArray journal = state + '\n';
    const QList<QPair<QString, QString>> renames = {
        {staging + u"/0/ParGen.xml"_s, projects() + u"/Plant/ParGen.xml"_s},
        {staging + u"/0/bank.bin"_s, projects() + u"/Plant/bin/bank.bin"_s},
        {staging + u"/1"_s, projects() + u"/Fresh"_s},
        {stagedGsd, gsd() + u"/Plant.gsd"_s},
        {gsd() + u"/.building-"_s + pid + u"-g-Fresh.gsd"_s, gsd() + u"/Fresh.gsd"_s},
    };
    for (const auto& [from, to] : renames)
        journal += from.toUtf8() + '\t' + to.toUtf8() + '\n';
    QVERIFY(TestFiles::write(projects() + u"/.journal-"_s + pid + u"-j"_s, journal));
}

QHash<QString, QByteArray> TestJournal::contents() const {
    QHash<QString, QByteArray> files;
    for (const QString& entry : TestFiles::everything(m_dir->path()))
        files.insert(entry.mid(m_dir->path().size()), TestFiles::read(entry));
    return files;
}

void TestJournal::completesACommittedChange() {
    stage(m_gone, "commit");
    Journal::completeLeftovers(projects());
    Configurations::removeLeftovers(projects());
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
        {u"/gsd/..building-"_s + m_gone + u"-g-Fresh.gsd."_s + m_gone + u"-1f.part"_s, "half"},
    };
    QCOMPARE(contents(), expected);
}

void TestJournal::rollsBackAChangeBeingStaged() {
    stage(m_gone, "staging");
    // A journal is written before anything is staged: what was put in place is not in its list.
    QVERIFY(TestFiles::write(projects() + u"/Plant/bin/bank.bin"_s, "old image"));
    Journal::completeLeftovers(projects());
    Configurations::removeLeftovers(projects());
    const QHash<QString, QByteArray> expected = {
        {u"/PROJECTS"_s, {}},
        {u"/PROJECTS/Plant"_s, {}},
        {u"/PROJECTS/Plant/ParGen.xml"_s, "old parameters"},
        {u"/PROJECTS/Plant/bin"_s, {}},
        {u"/PROJECTS/Plant/bin/bank.bin"_s, "old image"},
        {u"/gsd"_s, {}},
        {u"/gsd/Plant.gsd"_s, "old GSD"},
    };
    QCOMPARE(contents(), expected);
}

void TestJournal::leavesARunningProcessAlone() {
    stage(QString::number(QCoreApplication::applicationPid()), "commit");
    const QHash<QString, QByteArray> before = contents();
    Journal::completeLeftovers(projects());
    Configurations::removeLeftovers(projects());
    QCOMPARE(contents(), before);
}

// A GSD directory may be named with the characters that separate a journal's fields and lines, and
// with what looks like their escapes; its renames still reach it, and the journal goes once they are
// done.
void TestJournal::commitsPathsOfAnyCharacters() {
#ifdef Q_OS_WIN
    // Windows names hold no tab or line end; the escape's own character still must come back.
    const QString odd = m_dir->path() + u"/50%25 %09"_s;
#else
    const QString odd = m_dir->path() + u"/50%25 %09 tab\tline\nend"_s;
#endif
    QVERIFY(TestFiles::write(odd + u"/.staged-Plant.gsd"_s, "new GSD"));
    QVERIFY(TestFiles::write(projects() + u"/.building-1-x/ParGen.xml"_s, "new parameters"));
    const Result<DirHandle> handle = DirHandle::open(projects());
    QVERIFY(handle);
    Result<Journal> journal =
        Journal::begin(*handle, {{odd + u"/.staged-Plant.gsd"_s, odd + u"/Plant.gsd"_s},
                                 {projects() + u"/.building-1-x/ParGen.xml"_s, projects() + u"/Plant/ParGen.xml"_s}});
    QVERIFY2(journal, qPrintable(journal.error()));
    Journal change = std::move(journal).value();
    const Result<void> committed = change.commit(*handle);
    QVERIFY2(committed, qPrintable(committed.error()));
    QCOMPARE(TestFiles::read(odd + u"/Plant.gsd"_s), QByteArray("new GSD"));
    QCOMPARE(TestFiles::read(projects() + u"/Plant/ParGen.xml"_s), QByteArray("new parameters"));
    QVERIFY(Configurations::leftoverNames(projects(), u"journal"_s).isEmpty());
    QCOMPARE(QDir(projects()).entryList({u".journal-*"_s}, QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_Journal.moc"
