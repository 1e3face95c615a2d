/*
 * Runs the image command of the command line against a fixture's workspace and checks its exit
 * status, its two output streams and the bank file on disk. Qt Test calls init before each test
 * function and each data row, so a run starts from its own fixture. A test first plants or removes
 * files through the fixture's paths, then calls the image helper, then compares the result. The
 * expected statuses are 0 for an image written, 1 for a refused value or name, 2 for wrong usage
 * and 3 for a file that cannot be read or written.
 */
#include "CliFixture.h"
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "workspace/Workspace.h"

#include <QTemporaryDir>
#include <QTest>

using ParGenFixture::savedValues;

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
    CliRun image(const QStringList& arguments) {
        return m_fixture->cli.run(QStringList{QStringLiteral("image")} + arguments);
    }
    // Replaced in init, so a test can delete folders or leave files behind without tidying up. The
    // last one goes with the test object.
    std::unique_ptr<CliFixture> m_fixture;
};

void TestCliImage::init() {
    m_fixture = std::make_unique<CliFixture>();
}

void TestCliImage::writesImage_data() {
    QTest::addColumn<QByteArray>("parGen"); // empty: no ParGen.xml
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("output"); // after the path

    QTest::addRow("full bank") << ParGenFixture::document(savedValues("1"))
                               << TestFiles::imageFixture("full_gateway_disabled.bin")
                               << QByteArray(" 2048 checksum=4524\n");
    QTest::addRow("short bank") << ParGenFixture::document(savedValues("0"))
                                << TestFiles::imageFixture("short_bank.bin") << QByteArray(" 23\n");
    QTest::addRow("no parameters file") << QByteArray() << TestFiles::imageFixture("short_bank_no_pargen.bin")
                                        << QByteArray(" 4\n");
}

void TestCliImage::writesImage() {
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, output);

    if (!parGen.isEmpty())
        QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, parGen));
    const CliRun run = image({QStringLiteral("Cfg")});
    // Compared before the status: QCOMPARE leaves the test at the first mismatch, so a failing run
    // shows its message and not just a number.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.outBytes, QDir::toNativeSeparators(m_fixture->ws.bankFile()).toUtf8() + output);
    QCOMPARE(TestFiles::read(m_fixture->ws.bankFile()), expected);
}

void TestCliImage::badValueIsRefusedAndKeepsEarlierImage() {
    // Planted so that the last comparison can tell a file left alone from one emptied, rewritten
    // or removed by the refused run.
    QVERIFY(TestFiles::write(m_fixture->ws.bankFile(), "earlier"));
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, ParGenFixture::document(ParGenFixture::without(
                                                            savedValues("0"), {QStringLiteral("Eth_IP3")}))));
    const CliRun run = image({QStringLiteral("Cfg")});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QLatin1String("Eth_IP3")), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(TestFiles::read(m_fixture->ws.bankFile()), QByteArray("earlier"));
}

void TestCliImage::unreadableParametersFile() {
    // The text ends inside an open element, so it is not well-formed XML. That counts as a file
    // error, status 3, unlike the bad value above, which is status 1.
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, "<GeneralParameter><Device_Type>1"));
    const CliRun run = image({QStringLiteral("Cfg")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(QLatin1String("ParGen.xml")), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(m_fixture->ws.bankFile()));
}

void TestCliImage::unwritableImage() {
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, ParGenFixture::document(savedValues("1"))));
    // With valid parameters in place, the missing bin folder is what makes the run fail, and the
    // message has to name the image, not ParGen.xml.
    QVERIFY(QDir(m_fixture->ws.Project_Dir + QStringLiteral("/bin")).removeRecursively());
    const CliRun run = image({QStringLiteral("Cfg")});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(QLatin1String("bank.bin")), qPrintable(run.err));
}

void TestCliImage::configurationMustExist_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("missing") << "Other";
    // This path leads back to the existing Cfg, so looking only at whether the folder exists would
    // accept it. The name itself has to be refused.
    QTest::addRow("outside PROJECTS") << "../PROJECTS/Cfg";
    QTest::addRow("parent") << "..";
    QTest::addRow("nested") << "Cfg/bin";
    QTest::addRow("a file") << "file.txt";
}

void TestCliImage::configurationMustExist() {
    QFETCH(QString, name);
    // Gives the "a file" row something that exists under the projects folder without being a
    // folder.
    QVERIFY(TestFiles::write(m_fixture->ws.Projects_Dir + QStringLiteral("/file.txt"), "x"));
    QVERIFY(TestFiles::write(m_fixture->ws.File_ParGen, ParGenFixture::document(savedValues("1"))));
    const CliRun run = image({name});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, name + QStringLiteral(": Error! Project not Valid\n"));
    QVERIFY(!QFileInfo::exists(m_fixture->ws.bankFile()));
}

void TestCliImage::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("no name") << QStringList();
    QTest::addRow("two names") << QStringList{QStringLiteral("Cfg"), QStringLiteral("Cfg")};
    QTest::addRow("unknown option") << QStringList{QStringLiteral("Cfg"), QStringLiteral("--force")};
}

void TestCliImage::usage() {
    QFETCH(QStringList, arguments);
    const CliRun run = image(arguments);
    QCOMPARE(run.status, 2);
    // The start of the message differs by mistake, so only its end is fixed. The newline count
    // below then keeps the whole message on one line.
    QVERIFY2(run.err.endsWith(QStringLiteral(". Usage: fabricator-cli ") + QStringLiteral("image NAME [--json]") +
                              QLatin1Char('\n')),
             qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
}

QTEST_GUILESS_MAIN(TestCliImage)
#include "tst_CliImage.moc"
