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

QByteArray fixture(const char* name) {
    return TestFiles::read(QStringLiteral(IMAGE_FIXTURES "/") + QLatin1String(name));
}

QStringList savedValues(const char* deviceType) {
    QStringList values{QStringLiteral("Device_Type=") + QLatin1String(deviceType)};
    values << QStringLiteral("Eth_IP1=192") << QStringLiteral("Eth_IP2=168") << QStringLiteral("Eth_IP3=0")
           << QStringLiteral("Eth_IP4=5") << QStringLiteral("Eth_SM1=255") << QStringLiteral("Eth_SM2=255")
           << QStringLiteral("Eth_SM3=255") << QStringLiteral("Eth_SM4=0") << QStringLiteral("Eth_GAT1=192")
           << QStringLiteral("Eth_GAT2=168") << QStringLiteral("Eth_GAT3=0") << QStringLiteral("Eth_GAT4=1")
           << QStringLiteral("Eth_En_Gateway=0") << QStringLiteral("Eth_PORT=502") << QStringLiteral("Eth_PROTO=0")
           << QStringLiteral("Profi_ID=1") << QStringLiteral("Profi_Baud=10") << QStringLiteral("Profi_NB_IN=244")
           << QStringLiteral("Profi_NB_OUT=244");
    return values;
}

} // namespace

class TestCliImage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesImage_data();
    void writesImage();
    void badValueIsRefusedAndKeepsEarlierImage();
    void unreadableParametersFile();
    void unwritableImage();
    void configurationMustExist_data();
    void configurationMustExist();
    void usage_data();
    void usage();

private:
    Run image(const QStringList& arguments);
    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
};

void TestCliImage::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = Workspace();
    ParGenFixture::openConfiguration(m_ws, *m_dir);
}

Run TestCliImage::image(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(FABRICATOR_CLI),
                  QStringList{QStringLiteral("--workspace"), m_dir->path(), QStringLiteral("image")} + arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void TestCliImage::writesImage_data() {
    QTest::addColumn<QByteArray>("parGen"); // empty: no ParGen.xml
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("output"); // after the path

    QTest::addRow("full bank") << ParGenFixture::document(savedValues("1")) << fixture("full_gateway_disabled.bin")
                               << QByteArray(" 2048\nchecksum=4524\n");
    QTest::addRow("short bank") << ParGenFixture::document(savedValues("0")) << fixture("short_bank.bin")
                                << QByteArray(" 23\n");
    QTest::addRow("no parameters file") << QByteArray() << fixture("short_bank_no_pargen.bin") << QByteArray(" 4\n");
}

void TestCliImage::writesImage() {
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, output);

    if (!parGen.isEmpty())
        QVERIFY(TestFiles::write(m_ws.File_ParGen, parGen));
    const Run run = image({QStringLiteral("Cfg")});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QDir::toNativeSeparators(m_ws.bankFile()).toUtf8() + output);
    QCOMPARE(TestFiles::read(m_ws.bankFile()), expected);
}

void TestCliImage::badValueIsRefusedAndKeepsEarlierImage() {
    QVERIFY(TestFiles::write(m_ws.bankFile(), "earlier"));
    QVERIFY(TestFiles::write(m_ws.File_ParGen, ParGenFixture::document(ParGenFixture::without(
                                                   savedValues("0"), {QStringLiteral("Eth_IP3")}))));
    const Run run = image({QStringLiteral("Cfg")});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("Eth_IP3"), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(TestFiles::read(m_ws.bankFile()), QByteArray("earlier"));
}

void TestCliImage::unreadableParametersFile() {
    QVERIFY(TestFiles::write(m_ws.File_ParGen, "<GeneralParameter><Device_Type>1"));
    const Run run = image({QStringLiteral("Cfg")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains("ParGen.xml"), run.err.constData());
    QVERIFY(!QFileInfo::exists(m_ws.bankFile()));
}

void TestCliImage::unwritableImage() {
    QVERIFY(TestFiles::write(m_ws.File_ParGen, ParGenFixture::document(savedValues("1"))));
    QVERIFY(QDir(m_ws.Project_Dir + QStringLiteral("/bin")).removeRecursively());
    const Run run = image({QStringLiteral("Cfg")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains("bank.bin"), run.err.constData());
}

void TestCliImage::configurationMustExist_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("missing") << "Other";
    QTest::addRow("outside PROJECTS") << "../PROJECTS/Cfg";
    QTest::addRow("parent") << "..";
    QTest::addRow("nested") << "Cfg/bin";
    QTest::addRow("a file") << "file.txt";
}

void TestCliImage::configurationMustExist() {
    QFETCH(QString, name);
    QVERIFY(TestFiles::write(m_ws.Projects_Dir + QStringLiteral("/file.txt"), "x"));
    QVERIFY(TestFiles::write(m_ws.File_ParGen, ParGenFixture::document(savedValues("1"))));
    const Run run = image({name});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, name.toUtf8() + ": Error! Project not Valid\n");
    QVERIFY(!QFileInfo::exists(m_ws.bankFile()));
}

void TestCliImage::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("no name") << QStringList();
    QTest::addRow("two names") << QStringList{QStringLiteral("Cfg"), QStringLiteral("Cfg")};
    QTest::addRow("unknown option") << QStringList{QStringLiteral("Cfg"), QStringLiteral("--force")};
}

void TestCliImage::usage() {
    QFETCH(QStringList, arguments);
    const Run run = image(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY(run.err.contains("usage: fabricator-cli image NAME"));
}

QTEST_GUILESS_MAIN(TestCliImage)
#include "tst_CliImage.moc"
