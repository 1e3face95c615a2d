#include "ParGenFixture.h"
#include "TestFiles.h"
#include "app/Workspace.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

QByteArray fixture(const QString& name) {
    return TestFiles::read(QStringLiteral(IMAGE_FIXTURES "/") + name);
}

QByteArray parGen(const char* in, const char* out) {
    return ParGenFixture::document({QStringLiteral("Device_Type=0"), QStringLiteral("Profi_NB_IN=") + QLatin1String(in),
                                    QStringLiteral("Profi_NB_OUT=") + QLatin1String(out)});
}

} // namespace

class TestCliGsd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesFile_data();
    void writesFile();
    void relativeFileFollowsWorkingDirectory();
    void existingFileNeedsForce();
    void refusedWithoutParameters();
    void unreadableParameters();
    void unwritableFile();
    void configurationMustExist();
    void usage_data();
    void usage();

private:
    Run gsd(const QStringList& arguments, const QString& workingDirectory = QString());
    QString out(const char* name) const { return m_dir->filePath(QLatin1String(name)); }
    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
};

void TestCliGsd::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = Workspace();
    ParGenFixture::openConfiguration(m_ws, *m_dir);
}

Run TestCliGsd::gsd(const QStringList& arguments, const QString& workingDirectory) {
    QProcess process;
    process.setWorkingDirectory(workingDirectory.isEmpty() ? m_dir->path() : workingDirectory);
    process.start(QStringLiteral(FABRICATOR_CLI),
                  QStringList{QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("gsd")} + arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void TestCliGsd::writesFile_data() {
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");

    QTest::addRow("100/20, Gateway") << parGen("100", "20") << "Gateway"
                                     << "Gateway.gsd"
                                     << "gsd_100_20.gsd";
    QTest::addRow("Gateway.GSD kept") << parGen("100", "20") << "Gateway.GSD"
                                      << "Gateway.GSD"
                                      << "gsd_100_20.gsd";
    QTest::addRow("Gateway.txt") << parGen("0", "10") << "Gateway.txt"
                                 << "Gateway.txt.gsd"
                                 << "gsd_0_10.gsd";
    QTest::addRow("a.gsd.backup.gsd") << parGen("64", "0") << "a.gsd.backup.gsd"
                                      << "a.gsd.backup.gsd"
                                      << "gsd_64_0.gsd";
    QTest::addRow("counts missing") << ParGenFixture::document({QStringLiteral("Profi_ID=2")}) << "x.gsd"
                                    << "x.gsd"
                                    << "gsd_0_0.gsd";
}

void TestCliGsd::writesFile() {
    QFETCH(QByteArray, parameters);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, expected);

    QVERIFY(TestFiles::write(m_ws.File_ParGen, parameters));
    const Run run = gsd({QStringLiteral("Cfg"), m_dir->filePath(chosen)});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QDir::toNativeSeparators(m_dir->filePath(written)).toUtf8() + '\n');
    QCOMPARE(TestFiles::read(m_dir->filePath(written)), fixture(expected));
}

void TestCliGsd::relativeFileFollowsWorkingDirectory() {
    QVERIFY(TestFiles::write(m_ws.File_ParGen, parGen("65", "0")));
    const QString work = m_dir->filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    const Run run = gsd({QStringLiteral("Cfg"), QStringLiteral("Station")}, work);
    QCOMPARE(run.status, 0);
    QCOMPARE(TestFiles::read(work + QStringLiteral("/Station.gsd")), fixture(QStringLiteral("gsd_65_0.gsd")));
}

void TestCliGsd::existingFileNeedsForce() {
    QVERIFY(TestFiles::write(m_ws.File_ParGen, parGen("244", "244")));
    QVERIFY(TestFiles::write(out("Gateway.gsd"), "earlier"));

    Run run = gsd({QStringLiteral("Cfg"), out("Gateway")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QByteArray("Cfg: File already exists! Do you want to overwrite the file?\n"));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(TestFiles::read(out("Gateway.gsd")), QByteArray("earlier"));

    run = gsd({QStringLiteral("Cfg"), QStringLiteral("--force"), out("Gateway")});
    QCOMPARE(run.status, 0);
    QCOMPARE(TestFiles::read(out("Gateway.gsd")), fixture(QStringLiteral("gsd_244_244.gsd")));
}

void TestCliGsd::refusedWithoutParameters() {
    const Run run = gsd({QStringLiteral("Cfg"), out("Gateway.gsd")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             QByteArray("Cfg: Error! Please set the Set Communication Parameter before to create the GSD file\n"));
    QVERIFY(!QFileInfo::exists(out("Gateway.gsd")));
}

void TestCliGsd::unreadableParameters() {
    QVERIFY(TestFiles::write(m_ws.File_ParGen, "<GeneralParameter>"));
    const Run run = gsd({QStringLiteral("Cfg"), out("Gateway.gsd")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains("ParGen.xml"), run.err.constData());
    QVERIFY(!QFileInfo::exists(out("Gateway.gsd")));
}

void TestCliGsd::unwritableFile() {
    QVERIFY(TestFiles::write(m_ws.File_ParGen, parGen("1", "1")));
    const Run run = gsd({QStringLiteral("Cfg"), out("missing/Gateway.gsd")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains("Gateway.gsd"), run.err.constData());
}

void TestCliGsd::configurationMustExist() {
    QVERIFY(TestFiles::write(m_ws.File_ParGen, parGen("1", "1")));
    for (const char* name : {"Other", "../PROJECTS/Cfg", ".."}) {
        const Run run = gsd({QLatin1String(name), out("Gateway.gsd")});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QByteArray(name) + ": Error! Project not Valid\n");
    }
    QVERIFY(!QFileInfo::exists(out("Gateway.gsd")));
}

void TestCliGsd::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("nothing") << QStringList();
    QTest::addRow("no file") << QStringList{QStringLiteral("Cfg")};
    QTest::addRow("three names") << QStringList{QStringLiteral("Cfg"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::addRow("unknown option") << QStringList{QStringLiteral("Cfg"), QStringLiteral("a"), QStringLiteral("--yes")};
}

void TestCliGsd::usage() {
    QFETCH(QStringList, arguments);
    const Run run = gsd(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY(run.err.contains("usage: fabricator-cli gsd NAME FILE [--force]"));
}

QTEST_GUILESS_MAIN(TestCliGsd)
#include "tst_CliGsd.moc"
