/*
 * Tests the building of a configuration's bank image from its ParGen parameters file and the
 * writing of that image to disk. Each test writes a parameters file into a fresh temporary
 * configuration, builds, and compares the bytes with stored fixtures or hex strings. Two layouts
 * are covered: a full bank, whose tested values fall back when missing or unreadable, and a short
 * bank, which refuses to build without most of its values. The image and its length are reached
 * without the workspace, so they are state shared by successive builds, and some tests check that
 * nothing leaks from one build into the next.
 */
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "image/USaveBincc.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using ParGenFixture::savedValues;
using ParGenFixture::with;
using ParGenFixture::without;

namespace {

// Builds expected bytes from hex text. fromHex skips characters that are not hex digits, so a typo
// shortens the result instead of raising an error.
QByteArray shortBank(const char* hex) {
    return QByteArray::fromHex(hex);
}

} // namespace

class TestUSaveBincc : public QObject {
    Q_OBJECT
private slots:
    void init();
    void image_data();
    void image();
    void noParametersFile();
    void shortBankRefusesMissingOrNonIntegerValues_data();
    void shortBankRefusesMissingOrNonIntegerValues();
    void unreadableParametersFile_data();
    void unreadableParametersFile();
    void secondBuildKeepsNothingOfTheFirst();
    void packsAtAnyPosition();
    void writeFailureIsReported();

private:
    // A QVERIFY that fails here marks the test as failed but returns only from this helper; the
    // calling test runs on.
    void writeParGen(const QStringList& elements) {
        QVERIFY(TestFiles::write(m_ws.File_ParGen, ParGenFixture::document(elements)));
    }
    QByteArray buildAndWrite();

    // Held by pointer so that init() can replace it; destroying the old object removes its
    // directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
};

// Qt Test calls this before every test function and every data row, so no row sees files of
// another. It renews the workspace but not the bank image or Bank_Length, so a build has to clear
// those itself.
void TestUSaveBincc::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ws = Workspace();
    ParGenFixture::openConfiguration(m_ws, *m_dir);
}

// Runs both steps and returns what is really on disk, not the image in memory. On a failure it
// logs the error and returns an empty array, so the caller's comparison with a real image fails
// with the reason in the log.
QByteArray TestUSaveBincc::buildAndWrite() {
    const Result<void> built = Build_Bank_Image(m_ws);
    if (!built) {
        qWarning() << built.error();
        return {};
    }
    const QString writeError = Write_Bank_File(m_ws).error();
    if (!writeError.isEmpty()) {
        qWarning() << writeError;
        return {};
    }
    return TestFiles::read(m_ws.bankFile());
}

void TestUSaveBincc::image_data() {
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<qint64>("checksum"); // -1: short bank, no checksum

    // The argument becomes the Device_Type value: "1" selects the full bank, "0" the short one.
    const QStringList full = savedValues("1");
    const QStringList shortValues = savedValues("0");
    const QByteArray shortImage = TestFiles::imageFixture("short_bank.bin");

    QTest::addRow("full, gateway disabled")
        << full << TestFiles::imageFixture("full_gateway_disabled.bin") << qint64(4524);
    // The two checksums agree with a plain byte sum: disabled, the gateway is four bytes of 255
    // (1020); enabled, it is 192, 168, 0, 1 (361). The difference of 659 is 4524 - 3865.
    QTest::addRow("full, gateway enabled") << with(full, QStringLiteral("Eth_En_Gateway=1"))
                                           << TestFiles::imageFixture("full_gateway_enabled.bin") << qint64(3865);
    QTest::addRow("full, Device_Type alone") << QStringList{QStringLiteral("Device_Type=1")}
                                             << TestFiles::imageFixture("full_all_fallbacks.bin") << qint64(4142);
    // 300 is 0x012C. As an address byte it becomes 0x2C = 44 instead of 192, which takes 148 off
    // the sum. As a count it keeps both bytes, 1 + 44 = 45 instead of 244, which takes off 199. So
    // 4524 - 148 - 199 = 4177.
    QTest::addRow("full, 300 cut to a byte, kept whole as a count")
        << with(with(full, QStringLiteral("Eth_IP1=300")), QStringLiteral("Profi_NB_IN=300"))
        << TestFiles::imageFixture("full_300.bin") << qint64(4177);

    // Every value that is not a number gives its own fallback; the gateway flag is not "1", so 255s.
    QStringList notNumbers{QStringLiteral("Device_Type=1")};
    // Keeps each element's name and replaces its value. Device_Type is left out because it must
    // stay "1", or the row would test the short bank instead.
    for (const QString& element : without(full, {QStringLiteral("Device_Type")}))
        notNumbers.append(element.section(QLatin1Char('='), 0, 0) + QStringLiteral("=ten"));
    QTest::addRow("full, texts that are not numbers")
        << notNumbers << TestFiles::imageFixture("full_all_fallbacks.bin") << qint64(4142);
    QStringList emptyValues{QStringLiteral("Device_Type=1")};
    for (const QString& element : without(full, {QStringLiteral("Device_Type")}))
        emptyValues.append(element.section(QLatin1Char('='), 0, 0) + QLatin1Char('='));
    // An empty value counts as unreadable too, so the image equals the one built from Device_Type
    // alone.
    QTest::addRow("full, empty elements")
        << emptyValues << TestFiles::imageFixture("full_all_fallbacks.bin") << qint64(4142);

    // The full bank's gateway flag must be exactly "1".
    for (const char* flag : {" 1", "01", "true", "1 "}) {
        QTest::addRow("full, gateway flag '%s' is off", flag)
            << with(full, QStringLiteral("Eth_En_Gateway=") + QLatin1String(flag))
            << TestFiles::imageFixture("full_gateway_disabled.bin") << qint64(4524);
    }
    // Numbers follow the integer-text rule.
    QTest::addRow("full, hexadecimal and blanks")
        << with(with(with(full, QStringLiteral("Eth_IP1=$C0")), QStringLiteral("Eth_IP2=0xA8")),
                QStringLiteral("Eth_PORT=  +502"))
        << TestFiles::imageFixture("full_gateway_disabled.bin") << qint64(4524);
    // Elements are found by name, so their order in the file must not move any byte.
    QTest::addRow("full, elements in another order")
        << QStringList(full.rbegin(), full.rend()) << TestFiles::imageFixture("full_gateway_disabled.bin")
        << qint64(4524);

    QTest::addRow("short, Device_Type 0") << shortValues << shortImage << qint64(-1);
    QTest::addRow("short, Device_Type missing")
        << without(shortValues, {QStringLiteral("Device_Type")}) << shortImage << qint64(-1);
    // The choice of layout compares the text, not a number: "01" and " 1" would both read as 1,
    // yet they give the short bank.
    for (const char* type : {"01", " 1", "1 ", "2", "one", ""}) {
        QTest::addRow("short, Device_Type '%s'", type)
            << with(shortValues, QStringLiteral("Device_Type=") + QLatin1String(type)) << shortImage << qint64(-1);
    }
    // In these strings C0A80005 is the address, FFFFFF00 the mask and F601 the port, low byte
    // first: 0x01F6 = 502. The last four bytes are the gateway, 192.168.0.1.
    QTest::addRow("short, gateway enabled")
        << with(shortValues, QStringLiteral("Eth_En_Gateway=1"))
        << shortBank("04000000010AF4F4C0A80005FFFFFF00F60100C0A80001") << qint64(-1);
    // Gateway parts are the exception to the short bank's strictness: a missing or unreadable part
    // becomes 255 (FF) by itself, its neighbours keep their values, and the build succeeds.
    QTest::addRow("short, gateway enabled, Eth_GAT2 missing")
        << without(with(shortValues, QStringLiteral("Eth_En_Gateway=1")), {QStringLiteral("Eth_GAT2")})
        << shortBank("04000000010AF4F4C0A80005FFFFFF00F60100C0FF0001") << qint64(-1);
    QTest::addRow("short, gateway enabled, Eth_GAT4 not a number")
        << with(with(shortValues, QStringLiteral("Eth_En_Gateway=1")), QStringLiteral("Eth_GAT4=x1y"))
        << shortBank("04000000010AF4F4C0A80005FFFFFF00F60100C0A800FF") << qint64(-1);
    // The short bank reads the flag as a number and keeps its low 8 bits.
    for (const char* flag : {"01", " 1", "257", "$1"}) {
        QTest::addRow("short, gateway flag '%s' is on", flag)
            << with(shortValues, QStringLiteral("Eth_En_Gateway=") + QLatin1String(flag))
            << shortBank("04000000010AF4F4C0A80005FFFFFF00F60100C0A80001") << qint64(-1);
    }
    // With the flag absent the gateway counts as disabled, so the changed Eth_GAT4 must leave no
    // trace in the image.
    QTest::addRow("short, gateway flag missing")
        << without(with(shortValues, QStringLiteral("Eth_GAT4=9")), {QStringLiteral("Eth_En_Gateway")}) << shortImage
        << qint64(-1);
    // 257 keeps its low byte 01; 65538 is 0x10002 and keeps 16 bits, stored as 02 00; -1 becomes
    // FF. The four FF bytes after it are the disabled gateway.
    QTest::addRow("short, values cut to their width")
        << with(with(with(shortValues, QStringLiteral("Profi_ID=257")), QStringLiteral("Eth_PORT=65538")),
                QStringLiteral("Eth_PROTO=-1"))
        << shortBank("04000000010AF4F4C0A80005FFFFFF000200FFFFFFFFFF") << qint64(-1);
}

void TestUSaveBincc::image() {
    QFETCH(QStringList, elements);
    QFETCH(QByteArray, expected);
    QFETCH(qint64, checksum);

    writeParGen(elements);
    const QByteArray written = buildAndWrite();
    // Compared as spaced hex so that a failure message shows readable bytes.
    QCOMPARE(written.toHex(' '), expected.toHex(' '));
    QCOMPARE(Bank_Length, expected.size());
    QCOMPARE(bankImageBytes(), expected);
    // No row expects a checksum of 0, so value_or(0) makes an absent checksum fail the comparison.
    if (checksum < 0)
        QVERIFY(!bankChecksum());
    else
        QCOMPARE(bankChecksum().value_or(0), quint32(checksum));
}

void TestUSaveBincc::noParametersFile() {
    // Guards the premise: opening the configuration must not have created the file. Its absence is
    // no error and gives a bank of four bytes.
    QVERIFY(!QFileInfo::exists(m_ws.File_ParGen));
    const QByteArray written = buildAndWrite();
    QCOMPARE(written, TestFiles::imageFixture("short_bank_no_pargen.bin"));
    QCOMPARE(Bank_Length, 4);
}

void TestUSaveBincc::shortBankRefusesMissingOrNonIntegerValues_data() {
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<QString>("element");

    const QStringList shortValues = savedValues("0");
    QTest::addRow("Eth_IP3 missing") << without(shortValues, {QStringLiteral("Eth_IP3")}) << "Eth_IP3";
    QTest::addRow("Eth_IP3 not a number") << with(shortValues, QStringLiteral("Eth_IP3=0.0")) << "Eth_IP3";
    QTest::addRow("Eth_IP3 empty") << with(shortValues, QStringLiteral("Eth_IP3=")) << "Eth_IP3";
    for (const char* name :
         {"Profi_ID", "Profi_Baud", "Profi_NB_IN", "Profi_NB_OUT", "Eth_IP1", "Eth_SM4", "Eth_PORT", "Eth_PROTO"})
        QTest::addRow("%s missing", name) << without(shortValues, {QLatin1String(name)}) << QString::fromLatin1(name);
    // Values are read in a fixed order and the first failure ends the build, so the error names
    // Profi_NB_OUT although Eth_PROTO is missing as well.
    QTest::addRow("first failing element is named")
        << without(shortValues, {QStringLiteral("Eth_PROTO"), QStringLiteral("Profi_NB_OUT")}) << "Profi_NB_OUT";
    QTest::addRow("declaration before the root hides every element")
        << QStringList() << "Profi_ID"; // see below: the file is prefixed with a declaration
}

void TestUSaveBincc::shortBankRefusesMissingOrNonIntegerValues() {
    QFETCH(QStringList, elements);
    QFETCH(QString, element);

    // An earlier image of the configuration, which must survive the failed build.
    writeParGen(savedValues("1"));
    const QByteArray earlier = buildAndWrite();
    QCOMPARE(earlier.size(), Full_Bank_Length);

    // The empty list marks the row with the XML declaration. The document asks for a full bank,
    // but with every element hidden Device_Type is not seen either, so the short bank's rules
    // apply and Profi_ID is the first value missed.
    if (elements.isEmpty())
        QVERIFY(
            TestFiles::write(m_ws.File_ParGen, "<?xml version=\"1.0\"?>" + ParGenFixture::document(savedValues("1"))));
    else
        writeParGen(elements);

    const Result<void> built = Build_Bank_Image(m_ws);
    QVERIFY(!built);
    QCOMPARE(built.failure().kind, Failure::Kind::Refused);
    QVERIFY2(built.error().contains(element), qPrintable(built.error()));
    QCOMPARE(Bank_Length, 0);

    // Nothing is written: not by the caller, which stops, and not by a stray write either.
    QVERIFY(!Write_Bank_File(m_ws).ok());
    QCOMPARE(TestFiles::read(m_ws.bankFile()), earlier);
}

// Each document is malformed XML and must give an Io failure, even where Device_Type could be read
// before the break. An existing but empty file also fails, unlike an absent one.
void TestUSaveBincc::unreadableParametersFile_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addRow("full bank") << QByteArray("<GeneralParameter><Device_Type>1</Device_Type><Eth_IP1>");
    QTest::addRow("short bank") << QByteArray("<GeneralParameter><Device_Type>0</Device_Type>");
    QTest::addRow("empty file") << QByteArray();
}

void TestUSaveBincc::unreadableParametersFile() {
    QFETCH(QByteArray, document);

    QVERIFY(TestFiles::write(m_ws.bankFile(), "earlier"));
    QVERIFY(TestFiles::write(m_ws.File_ParGen, document));
    const Result<void> built = Build_Bank_Image(m_ws);
    QVERIFY(!built);
    QCOMPARE(built.failure().kind, Failure::Kind::Io);
    QVERIFY2(built.error().contains(QLatin1String("ParGen.xml")), qPrintable(built.error()));
    QCOMPARE(TestFiles::read(m_ws.bankFile()), QByteArray("earlier"));
}

void TestUSaveBincc::secondBuildKeepsNothingOfTheFirst() {
    QStringList first = with(savedValues("1"), QStringLiteral("Eth_En_Gateway=1"));
    first = with(with(first, QStringLiteral("Profi_NB_IN=300")), QStringLiteral("Profi_ID=99"));
    writeParGen(first);
    QCOMPARE(buildAndWrite().size(), Full_Bank_Length);

    // With only Device_Type given, every other value comes from its fallback, so a leftover 300,
    // 99 or gateway flag from the first build would show in the image.
    writeParGen({QStringLiteral("Device_Type=1")});
    QCOMPARE(buildAndWrite(), TestFiles::imageFixture("full_all_fallbacks.bin"));

    // A short bank after a full one: the file holds the short bank alone.
    writeParGen(savedValues("0"));
    QCOMPARE(buildAndWrite(), TestFiles::imageFixture("short_bank.bin"));

    // And a full bank again after a failed build.
    writeParGen(without(savedValues("0"), {QStringLiteral("Eth_PORT")}));
    QVERIFY(!Build_Bank_Image(m_ws));
    writeParGen(savedValues("1"));
    QCOMPARE(buildAndWrite(), TestFiles::imageFixture("full_gateway_disabled.bin"));
}

// Calls the steps of a build one by one, to pack at an offset other than the start. The return
// value is the position just after the last packed byte.
void TestUSaveBincc::packsAtAnyPosition() {
    writeParGen(savedValues("1"));
    Reset_Bank_Config();
    QVERIFY(Read_Bank_Config(m_ws));
    // Filled after reading and before packing, so any byte outside the packed range that is no
    // longer 0xEE was overwritten by Pack_Bank_Config.
    Bank_Image.fill(0xEE);
    QCOMPARE(Pack_Bank_Config(100), 100 + Full_Bank_Length);
    const QByteArray image(reinterpret_cast<const char*>(Bank_Image.data()), 2300);
    QCOMPARE(image.mid(100, Full_Bank_Length), TestFiles::imageFixture("full_gateway_disabled.bin"));
    QCOMPARE(image.left(100), QByteArray(100, '\xEE'));
    QCOMPARE(image.mid(100 + Full_Bank_Length), QByteArray(2300 - 100 - Full_Bank_Length, '\xEE'));
}

void TestUSaveBincc::writeFailureIsReported() {
    writeParGen(savedValues("1"));
    QVERIFY(Build_Bank_Image(m_ws).ok());
    // Removing the target directory after a good build makes only the write fail. The write must
    // report the file by name and not create the directory again.
    QVERIFY(QDir(m_ws.Project_Dir + QStringLiteral("/bin")).removeRecursively());
    const QString error = Write_Bank_File(m_ws).error();
    QVERIFY2(error.contains(QLatin1String("bank.bin")), qPrintable(error));
    QVERIFY(!QFileInfo::exists(m_ws.bankFile()));
}

// The guiless main provides a QCoreApplication without needing a display. The .moc include is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUSaveBincc)
#include "tst_USaveBincc.moc"
