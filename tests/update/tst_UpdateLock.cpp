#include "FakeLauncher.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "lang/ULanguage.h"
#include "update/UpdateLock.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The workspace's update lock and the record of its updater: one updater at a time, a record that
// keeps others away while its updater runs, and one that is taken over once it has gone. Real
// processes and the dialogs are in tst_OneUpdater.
class tst_UpdateLock : public QObject {
    Q_OBJECT
private slots:
    void init();
    void recordIsByteExact();
    void secondTakerIsRefused();
    void recordedUpdaterKeepsOthersAway_data();
    void recordedUpdaterKeepsOthersAway();
    void endedUpdaterLeavesNoRecord();
    void lockFileThatIsALinkIsRefused();

private:
    Result<std::unique_ptr<UpdateLock>> take() { return UpdateLock::take(m_ws, m_launcher, Since); }
    QString projects(const QString& name) const { return m_ws.Projects_Dir + QLatin1Char('/') + name; }
    QString recordFile() const { return projects(QString(UpdateLock::RecordName)); }

    static inline const QDateTime Since{QDate(2026, 3, 14), QTime(9, 26, 53)};
    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
    FakeLauncher m_launcher;
};

void tst_UpdateLock::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ws = Workspace();
    Load_Default_Texts(m_ws);
    ParGenFixture::openConfiguration(m_ws, *m_dir);
    m_launcher = FakeLauncher();
}

void tst_UpdateLock::recordIsByteExact() {
    UpdateLock::Record record;
    record.configuration = QStringLiteral("Plant <1> & \"2\"");
    record.processId = 4321;
    record.processBegan = 987654;
    record.holder = 1234;
    record.since = Since;
    const QByteArray document = UpdateLock::document(record);
    QCOMPARE(document, QByteArray("<update><configuration>Plant &lt;1&gt; &amp; &quot;2&quot;</configuration>"
                                  "<process>4321</process><processbegan>987654</processbegan><holder>1234</holder>"
                                  "<since>2026-03-14T09:26:53</since></update>"));
    const std::optional<UpdateLock::Record> read = UpdateLock::recordOf(document);
    QVERIFY(read);
    QCOMPARE(read->configuration, record.configuration);
    QCOMPARE(read->processId, 4321);
    QCOMPARE(read->processBegan, 987654);
    QCOMPARE(read->holder, 1234);
    QCOMPARE(read->since, Since);
    QVERIFY(!UpdateLock::recordOf("<device/>"));
    QVERIFY(!UpdateLock::recordOf("not xml"));
}

// Within one process as between two: the lock is held by an open file, not by the process.
void tst_UpdateLock::secondTakerIsRefused() {
    Result<std::unique_ptr<UpdateLock>> first = take();
    QVERIFY2(first, qPrintable(first.error()));
    QCOMPARE(UpdateLock::recordOf(TestFiles::read(recordFile()))->holder, QCoreApplication::applicationPid());

    m_ws.Project_Name = QStringLiteral("Other");
    const Result<std::unique_ptr<UpdateLock>> second = take();
    QVERIFY(!second);
    QCOMPARE(second.failure().kind, Failure::Kind::Refused);
    QCOMPARE(second.error(), QStringLiteral("An updater for configuration \"Cfg\" is already running (process %1, "
                                            "since 2026-03-14 09:26:53); no second one is started until it has ended")
                                 .arg(QCoreApplication::applicationPid()));

    // Once the updater runs, the refusal names its process.
    QVERIFY((*first)->recordUpdater(m_launcher.nextProcessId));
    QVERIFY(take().error().contains(QStringLiteral("(process %1,").arg(m_launcher.nextProcessId)));
    first = Failure();
    QVERIFY(take());
}

void tst_UpdateLock::recordedUpdaterKeepsOthersAway_data() {
    QTest::addColumn<bool>("runs");
    QTest::addColumn<qint64>("beganNow"); // when the process of that id began, as the system tells it now
    QTest::addColumn<bool>("refused");
    QTest::addRow("still running") << true << qint64(50) << true;
    QTest::addRow("gone") << false << qint64(0) << false;
    QTest::addRow("its id now another program's") << true << qint64(51) << false;
    QTest::addRow("running, its beginning unknown") << true << qint64(0) << true;
}

// The configurator that started an updater was killed, or stopped waiting: the lock is free, but the
// record names an updater, which keeps every other one away for as long as it runs.
void tst_UpdateLock::recordedUpdaterKeepsOthersAway() {
    QFETCH(bool, runs);
    QFETCH(qint64, beganNow);
    QFETCH(bool, refused);
    m_launcher.running.insert(77, 50);
    {
        Result<std::unique_ptr<UpdateLock>> killed = take();
        QVERIFY(killed);
        QVERIFY((*killed)->recordUpdater(77));
    } // the lock goes with its holder, the record stays
    QCOMPARE(UpdateLock::recordOf(TestFiles::read(recordFile()))->processBegan, 50);
    m_launcher.running.clear();
    if (runs)
        m_launcher.running.insert(77, beganNow);

    m_ws.Project_Name = QStringLiteral("Other");
    const Result<std::unique_ptr<UpdateLock>> next = take();
    QCOMPARE(!next, refused);
    if (refused) {
        QVERIFY2(next.error().startsWith(QStringLiteral("An updater for configuration \"Cfg\" is already running "
                                                        "(process 77, since 2026-03-14 09:26:53)")),
                 qPrintable(next.error()));
        return;
    }
    // Taken over: the record is the new taker's.
    const std::optional<UpdateLock::Record> record = UpdateLock::recordOf(TestFiles::read(recordFile()));
    QCOMPARE(record->configuration, QStringLiteral("Other"));
    QCOMPARE(record->processId, 0);
}

void tst_UpdateLock::endedUpdaterLeavesNoRecord() {
    Result<std::unique_ptr<UpdateLock>> lock = take();
    QVERIFY(lock);
    m_launcher.running.insert(4201, 9);
    QVERIFY((*lock)->recordUpdater(4201));
    (*lock)->updaterEnded();
    QVERIFY(!QFile::exists(recordFile()));
    lock = Failure();
    QVERIFY(!QFile::exists(recordFile()));
    // A record that is no record of this system's keeps nobody away.
    QVERIFY(TestFiles::write(recordFile(), "<update><process>4201"));
    QVERIFY(take());
}

void tst_UpdateLock::lockFileThatIsALinkIsRefused() {
#ifdef Q_OS_WIN
    QSKIP("wine makes no symbolic links, and QFile::link makes a shortcut (.lnk), a file of its own, on Windows");
#endif
    const QString outside = m_dir->filePath(QStringLiteral("outside"));
    QVERIFY(TestFiles::write(outside, "kept"));
    QVERIFY(QFile::link(outside, projects(QString(UpdateLock::FileName))));
    const Result<std::unique_ptr<UpdateLock>> lock = take();
    QVERIFY(!lock);
    QCOMPARE(lock.failure().kind, Failure::Kind::Io);
    QCOMPARE(TestFiles::read(outside), QByteArray("kept"));
    QVERIFY(!QFile::exists(recordFile()));
}

QTEST_GUILESS_MAIN(tst_UpdateLock)
#include "tst_UpdateLock.moc"
