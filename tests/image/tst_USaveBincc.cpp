/*
 * Checks how a bank image is built from the communication parameters, either out of the ParGen.xml
 * of a configuration or out of a General_Parameters record in memory, and how it reaches the bank
 * file. Each test gets a fresh temporary configuration from init(), writes its parameters there,
 * builds, and compares the bytes with a fixture or a hexadecimal text. The two bank kinds follow
 * different rules for bad values: the full bank falls back to defaults, while the short bank
 * refuses most of them. Further tests cover failures, which must leave an earlier bank file
 * untouched, and the reading of the network address back out of an image.
 */
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "image/USaveBincc.h"
#include "params/GeneralParameters.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using ParGenFixture::savedValues;
using ParGenFixture::with;
using ParGenFixture::without;

// Lets a whole record be a column of test data, as savedRecord_data() needs for addColumn and
// savedRecord() for QFETCH.
Q_DECLARE_METATYPE(General_Parameters)

namespace {

// Turns the bytes of an expected short bank from hexadecimal into binary. A short bank with
// parameters has 23 bytes: four leading ones, then Profi_ID, Profi_Baud, Profi_NB_IN and
// Profi_NB_OUT with one byte each, four bytes of IP address, four of subnet mask, two of port with
// the low byte first, one of Eth_PROTO and four of gateway. So F601 is port 0x01F6 = 502, and F4
// is what one byte keeps of 500 = 0x1F4. fromHex skips characters that are not hexadecimal digits,
// so a mistyped one shifts the rest instead of raising an error.
QByteArray shortBank(const char* hex) {
    return QByteArray::fromHex(hex);
}

} // namespace

// QTest runs the private slots in the order of their declaration and calls init() before every
// test and every data row, so no test may count on files or images of another. A slot ending in
// _data supplies the rows for the slot of the same name without that ending.
class TestUSaveBincc : public QObject {
    Q_OBJECT
private slots:
    void init();
    void image_data();
    void image();
    void noParametersFile();
    void savedRecord_data();
    void savedRecord();
    void shortBankRefusesMissingOrNonIntegerValues_data();
    void shortBankRefusesMissingOrNonIntegerValues();
    void unreadableParametersFile_data();
    void unreadableParametersFile();
    void secondBuildKeepsNothingOfTheFirst();
    void imagesStayAsBuilt();
    void writeFailureIsReported();
    void addressOfAnImage_data();
    void addressOfAnImage();

private:
    // Replaces the ParGen.xml of the configuration by a document of these "Name=value" elements. A
    // failed QVERIFY leaves only this helper: the test is marked as failed, but the calling
    // function goes on.
    void writeParGen(const QStringList& elements) {
        QVERIFY(TestFiles::write(m_ws.File_ParGen, ParGenFixture::document(elements)));
    }
    // Builds the image of the configuration and writes it; gives the file as written, empty on failure.
    QByteArray buildAndWrite();

    // Held by pointer so that init() can replace it; destroying the old object removes its
    // directory from the disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
    BankImage m_built; // what buildAndWrite built last
};

void TestUSaveBincc::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A default Workspace drops what the test before has set, and openConfiguration then points it
    // at the new directory.
    m_ws = Workspace();
    ParGenFixture::openConfiguration(m_ws, *m_dir);
}

QByteArray TestUSaveBincc::buildAndWrite() {
    // Cleared first, so that after a failed build m_built is an empty image and not the one of an
    // earlier call.
    m_built = BankImage();
    const Result<BankImage> built = Build_Bank_Image(m_ws);
    if (!built) {
        qWarning() << built.error();
        return {};
    }
    m_built = *built;
    // The error text is empty when the write succeeded, so it serves as the test for success too.
    const QString writeError = Write_Bank_File(m_ws, m_built).error();
    if (!writeError.isEmpty()) {
        qWarning() << writeError;
        return {};
    }
    // Read back from the disk, not taken from m_built, so that callers compare what the file
    // really holds.
    return TestFiles::read(m_ws.bankFile());
}

void TestUSaveBincc::image_data() {
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<QByteArray>("expected");
    // Signed and 64 bits wide, so that -1 stays apart from every possible 32-bit checksum.
    QTest::addColumn<qint64>("checksum"); // -1: short bank, no checksum

    // The same saved values for both bank kinds; the argument ends up as Device_Type, where "1"
    // selects the full bank.
    const QStringList full = savedValues("1");
    const QStringList shortValues = savedValues("0");
    const QByteArray shortImage = TestFiles::imageFixture("short_bank.bin");

    QTest::addRow("full, gateway disabled")
        << full << TestFiles::imageFixture("full_gateway_disabled.bin") << qint64(4524);
    // Only the four gateway bytes differ from the row before: 255 four times (sum 1020) gives way
    // to 192, 168, 0 and 1 (sum 361), and the checksum falls by the same 659, from 4524 to 3865.
    QTest::addRow("full, gateway enabled") << with(full, QStringLiteral("Eth_En_Gateway=1"))
                                           << TestFiles::imageFixture("full_gateway_enabled.bin") << qint64(3865);
    // A full bank needs nothing but its Device_Type; each missing element takes its fallback. The
    // same file with Device_Type 0 would be refused.
    QTest::addRow("full, Device_Type alone") << QStringList{QStringLiteral("Device_Type=1")}
                                             << TestFiles::imageFixture("full_all_fallbacks.bin") << qint64(4142);
    // 300 is 0x12C: as an address octet it keeps the low byte 0x2C = 44, while Profi_NB_IN keeps
    // the whole 300.
    QTest::addRow("full, 300 cut to a byte, kept whole as a count")
        << with(with(full, QStringLiteral("Eth_IP1=300")), QStringLiteral("Profi_NB_IN=300"))
        << TestFiles::imageFixture("full_300.bin") << qint64(4177);

    // Every value that is not a number gives its own fallback; the gateway flag is not "1", so 255s.
    QStringList notNumbers{QStringLiteral("Device_Type=1")};
    // Device_Type is left out of the loop because as "ten" it would select the short bank.
    // section() takes the name before the equals sign, so "Eth_IP1=192" becomes "Eth_IP1=ten".
    for (const QString& element : without(full, {QStringLiteral("Device_Type")}))
        notNumbers.append(element.section(QLatin1Char('='), 0, 0) + QStringLiteral("=ten"));
    QTest::addRow("full, texts that are not numbers")
        << notNumbers << TestFiles::imageFixture("full_all_fallbacks.bin") << qint64(4142);
    // An element that is there but empty must behave like a missing one, hence the same fixture
    // and checksum as for Device_Type alone.
    QStringList emptyValues{QStringLiteral("Device_Type=1")};
    for (const QString& element : without(full, {QStringLiteral("Device_Type")}))
        emptyValues.append(element.section(QLatin1Char('='), 0, 0) + QLatin1Char('='));
    QTest::addRow("full, empty elements")
        << emptyValues << TestFiles::imageFixture("full_all_fallbacks.bin") << qint64(4142);

    // The full bank's gateway flag must be exactly "1".
    for (const char* flag : {" 1", "01", "true", "1 "}) {
        // All four texts leave the gateway bytes at 255, as a flag of 0 does. The short bank
        // accepts " 1" and "01", see its own rows below.
        QTest::addRow("full, gateway flag '%s' is off", flag)
            << with(full, QStringLiteral("Eth_En_Gateway=") + QLatin1String(flag))
            << TestFiles::imageFixture("full_gateway_disabled.bin") << qint64(4524);
    }
    // Numbers follow the integer-text rule.
    QTest::addRow("full, hexadecimal and blanks")
        << with(with(with(full, QStringLiteral("Eth_IP1=$C0")), QStringLiteral("Eth_IP2=0xA8")),
                QStringLiteral("Eth_PORT=  +502"))
        << TestFiles::imageFixture("full_gateway_disabled.bin") << qint64(4524);
    // Values beyond their field keep its low bytes; the counts keep all 32 bits, a negative one too.
    QStringList odd = with(full, QStringLiteral("Eth_En_Gateway=1"));
    // Traced: -1 and 511 both leave 255 in their byte, 256 leaves 0, port -1 becomes 65535 and
    // Profi_ID 300 becomes 44. Profi_NB_IN keeps 70000 whole, which would not fit 16 bits, and
    // Profi_NB_OUT -1 fills its 32 bits with ones. with() returns a changed list, so each round
    // has to store the result.
    for (const char* assignment : {"Eth_IP1=-1", "Eth_SM2=511", "Eth_GAT3=256", "Eth_PORT=-1", "Profi_ID=300",
                                   "Profi_NB_IN=70000", "Profi_NB_OUT=-1"})
        odd = with(odd, QLatin1String(assignment));
    QTest::addRow("full, odd values") << odd << TestFiles::imageFixture("full_odd_values.bin") << qint64(5159);
    // An enabled gateway whose octets are missing or not numbers takes the default gateway.
    QTest::addRow("full, gateway enabled, its octets missing")
        << without(with(full, QStringLiteral("Eth_En_Gateway=1")),
                   {QStringLiteral("Eth_GAT1"), QStringLiteral("Eth_GAT2"), QStringLiteral("Eth_GAT3"),
                    QStringLiteral("Eth_GAT4")})
        << TestFiles::imageFixture("full_gateway_enabled.bin") << qint64(3865);
    QStringList gatewayNotNumbers = with(full, QStringLiteral("Eth_En_Gateway=1"));
    // Four ways to miss an integer: a letter, nothing, a decimal point and a letter before a
    // digit. Each octet falls back to its own default here, whereas the short bank puts 255 in
    // place of such an octet.
    for (const char* assignment : {"Eth_GAT1=a", "Eth_GAT2=", "Eth_GAT3=0.0", "Eth_GAT4=x1"})
        gatewayNotNumbers = with(gatewayNotNumbers, QLatin1String(assignment));
    QTest::addRow("full, gateway enabled, its octets not numbers")
        << gatewayNotNumbers << TestFiles::imageFixture("full_gateway_enabled.bin") << qint64(3865);
    QTest::addRow("full, Device_Type and the gateway flag alone")
        << QStringList{QStringLiteral("Device_Type=1"), QStringLiteral("Eth_En_Gateway=1")}
        << TestFiles::imageFixture("full_all_fallbacks_gateway.bin") << qint64(3483);
    // The protocol and the baud rate are not in the full bank.
    QTest::addRow("full, protocol and baud rate left out")
        << with(with(full, QStringLiteral("Eth_PROTO=1")), QStringLiteral("Profi_Baud=3"))
        << TestFiles::imageFixture("full_gateway_disabled.bin") << qint64(4524);
    // Elements are found by name and not by position, so the reversed list gives the same bytes.
    QTest::addRow("full, elements in another order")
        << QStringList(full.rbegin(), full.rend()) << TestFiles::imageFixture("full_gateway_disabled.bin")
        << qint64(4524);

    QTest::addRow("short, Device_Type 0") << shortValues << shortImage << qint64(-1);
    QTest::addRow("short, Device_Type missing")
        << without(shortValues, {QStringLiteral("Device_Type")}) << shortImage << qint64(-1);
    // Device_Type is compared as text and not as a number: anything but exactly "1" gives the
    // short bank, even " 1" and "01".
    for (const char* type : {"01", " 1", "1 ", "2", "one", ""}) {
        QTest::addRow("short, Device_Type '%s'", type)
            << with(shortValues, QStringLiteral("Device_Type=") + QLatin1String(type)) << shortImage << qint64(-1);
    }
    QTest::addRow("short, gateway enabled")
        << with(shortValues, QStringLiteral("Eth_En_Gateway=1"))
        << shortBank("04000000010AF4F4C0A80005FFFFFF00F60100C0A80001") << qint64(-1);
    // Only the missing octet becomes 255, so the gateway reads C0 FF 00 01. Gateway octets are the
    // exception in the short bank: most other missing elements refuse the build.
    QTest::addRow("short, gateway enabled, Eth_GAT2 missing")
        << without(with(shortValues, QStringLiteral("Eth_En_Gateway=1")), {QStringLiteral("Eth_GAT2")})
        << shortBank("04000000010AF4F4C0A80005FFFFFF00F60100C0FF0001") << qint64(-1);
    QTest::addRow("short, gateway enabled, Eth_GAT4 not a number")
        << with(with(shortValues, QStringLiteral("Eth_En_Gateway=1")), QStringLiteral("Eth_GAT4=x1y"))
        << shortBank("04000000010AF4F4C0A80005FFFFFF00F60100C0A800FF") << qint64(-1);
    // The short bank reads the flag as a number and keeps its low 8 bits.
    for (const char* flag : {"01", " 1", "257", "$1"}) {
        // 257 is 0x101, whose low byte is 1, and "$1" is hexadecimal, so both switch the gateway
        // on.
        QTest::addRow("short, gateway flag '%s' is on", flag)
            << with(shortValues, QStringLiteral("Eth_En_Gateway=") + QLatin1String(flag))
            << shortBank("04000000010AF4F4C0A80005FFFFFF00F60100C0A80001") << qint64(-1);
    }
    // Eth_GAT4=9 would show as 09 in the last byte if a missing flag counted as on; the bytes stay
    // FF FF FF FF instead.
    QTest::addRow("short, gateway flag missing")
        << without(with(shortValues, QStringLiteral("Eth_GAT4=9")), {QStringLiteral("Eth_En_Gateway")}) << shortImage
        << qint64(-1);
    // Profi_ID 257 keeps 01, Eth_PORT 65538 = 0x10002 keeps 02 00, and Eth_PROTO -1 keeps FF. The
    // four FF bytes after that are the disabled gateway.
    QTest::addRow("short, values cut to their width")
        << with(with(with(shortValues, QStringLiteral("Profi_ID=257")), QStringLiteral("Eth_PORT=65538")),
                QStringLiteral("Eth_PROTO=-1"))
        << shortBank("04000000010AF4F4C0A80005FFFFFF000200FFFFFFFFFF") << qint64(-1);
    // The short bank takes the baud rate and the protocol as the file holds them.
    QTest::addRow("short, baud rate and protocol as stored")
        << with(with(shortValues, QStringLiteral("Profi_Baud=3")), QStringLiteral("Eth_PROTO=1"))
        << shortBank("040000000103F4F4C0A80005FFFFFF00F60101FFFFFFFF") << qint64(-1);
    QTest::addRow("short, hexadecimal and negative values")
        << with(with(with(shortValues, QStringLiteral("Profi_NB_IN=-1")), QStringLiteral("Eth_IP4=$105")),
                QStringLiteral("Eth_PORT=0x1F6"))
        << shortBank("04000000010AFFF4C0A80005FFFFFF00F60100FFFFFFFF") << qint64(-1);
}

void TestUSaveBincc::image() {
    QFETCH(QStringList, elements);
    QFETCH(QByteArray, expected);
    QFETCH(qint64, checksum);

    writeParGen(elements);
    const QByteArray written = buildAndWrite();
    // Compared as spaced hexadecimal text first, so that a failure shows readable bytes.
    QCOMPARE(written.toHex(' '), expected.toHex(' '));
    QCOMPARE(m_built.Bank_Length(), expected.size());
    QCOMPARE(m_built.Bank_Image, expected);
    // A short bank must have no checksum at all, not a checksum of zero. For a full bank
    // value_or(0) turns a missing one into 0, which no row expects, so the comparison fails.
    if (checksum < 0)
        QVERIFY(!m_built.checksum());
    else
        QCOMPARE(m_built.checksum().value_or(0), quint32(checksum));
}

// A missing ParGen.xml is no error: it gives a short bank of 4 bytes without parameters. An
// existing but empty file is a failure, see unreadableParametersFile().
void TestUSaveBincc::noParametersFile() {
    QVERIFY(!QFileInfo::exists(m_ws.File_ParGen));
    const QByteArray written = buildAndWrite();
    QCOMPARE(written, TestFiles::imageFixture("short_bank_no_pargen.bin"));
    QCOMPARE(m_built.Bank_Length(), 4);
}

void TestUSaveBincc::savedRecord_data() {
    QTest::addColumn<General_Parameters>("record");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("refused"); // the element a refusal names; empty when the image is built

    // Makes a record of the defaults with the given Device_Type and lets the optional change edit
    // it; an empty std::function is skipped, since calling it would throw.
    const auto record = [](int deviceType, const std::function<void(General_Parameters&)>& change = {}) {
        General_Parameters p;
        p.Device_Type = deviceType;
        if (change)
            change(p);
        return p;
    };
    // Gives a change for record() that sets every text field, reached through the table of member
    // pointers, so a field added to that table is covered without an edit here. The text is
    // captured by value because the returned lambda outlives the call.
    const auto allTexts = [](const QString& text) {
        return [text](General_Parameters& p) {
            for (int i = 0; i < ParGenTextFieldCount; ++i)
                p.*parGenTextField(i) = text;
        };
    };
    // The record's default port is 10001 = 0x2711, stored as 11 27; the saved values have 502
    // instead.
    const QByteArray defaultShort = shortBank("04000000010AF4F4C0A80005FFFFFF00112700FFFFFFFF");

    // The record's defaults are the full bank's fallbacks.
    QTest::addRow("full, defaults") << record(1) << TestFiles::imageFixture("full_all_fallbacks.bin") << QString();
    QTest::addRow("full, defaults, gateway enabled")
        << record(1, [](General_Parameters& p) { p.Eth_En_Gateway = true; })
        << TestFiles::imageFixture("full_all_fallbacks_gateway.bin") << QString();
    // With the port set to 502 the defaults give the same full bank as the saved values, so within
    // that bank the two differ in the port alone.
    QTest::addRow("full, as saved") << record(1, [](General_Parameters& p) { p.Eth_PORT = QStringLiteral("502"); })
                                    << TestFiles::imageFixture("full_gateway_disabled.bin") << QString();
    QTest::addRow("full, odd values") << record(1,
                                                [](General_Parameters& p) {
                                                    p.Eth_En_Gateway = true;
                                                    p.Eth_IP1 = QStringLiteral("-1");
                                                    p.Eth_SM2 = QStringLiteral("511");
                                                    p.Eth_GAT3 = QStringLiteral("256");
                                                    p.Eth_PORT = QStringLiteral("-1");
                                                    p.Profi_ID = QStringLiteral("300");
                                                    p.Profi_NB_IN = QStringLiteral("70000");
                                                    p.Profi_NB_OUT = QStringLiteral("-1");
                                                    // Leaves no trace, because the full bank does not
                                                    // hold the protocol; the fixture is the one
                                                    // image_data() uses for these odd values.
                                                    p.Eth_PROTO = 1;
                                                })
                                      << TestFiles::imageFixture("full_odd_values.bin") << QString();
    QTest::addRow("full, texts that are not numbers")
        << record(1, allTexts(QStringLiteral("ten"))) << TestFiles::imageFixture("full_all_fallbacks.bin") << QString();
    QTest::addRow("full, empty texts, gateway enabled")
        << record(1,
                  [&](General_Parameters& p) {
                      // The helper runs first and the flag is set after it; with empty octets the
                      // gateway then comes from the defaults.
                      allTexts(QString())(p);
                      p.Eth_En_Gateway = true;
                  })
        << TestFiles::imageFixture("full_all_fallbacks_gateway.bin") << QString();
    QTest::addRow("full, hexadecimal and blanks") << record(1,
                                                            [](General_Parameters& p) {
                                                                p.Eth_IP1 = QStringLiteral("$C0");
                                                                p.Eth_IP2 = QStringLiteral("0xA8");
                                                                p.Eth_PORT = QStringLiteral("  +502");
                                                            })
                                                  << TestFiles::imageFixture("full_gateway_disabled.bin") << QString();

    QTest::addRow("short, defaults") << record(0) << defaultShort << QString();
    // Neither -1 nor 2 is an error: each value other than 1 builds the short bank.
    QTest::addRow("short, no generation chosen") << record(-1) << defaultShort << QString();
    QTest::addRow("short, an unknown generation") << record(2) << defaultShort << QString();
    QTest::addRow("short, as saved") << record(0, [](General_Parameters& p) { p.Eth_PORT = QStringLiteral("502"); })
                                     << TestFiles::imageFixture("short_bank.bin") << QString();
    QTest::addRow("short, UDP, gateway enabled, one octet not a number") << record(0, [](General_Parameters& p) {
        p.Eth_PROTO = 1;
        p.Eth_En_Gateway = true;
        p.Eth_GAT2 = QStringLiteral("x");
    }) << shortBank("04000000010AF4F4C0A80005FFFFFF00112701C0FF0001") << QString();
    QTest::addRow("short, no protocol chosen, values cut")
        << record(0,
                  [](General_Parameters& p) {
                      // No protocol chosen is stored as FF, the low byte of -1. $1F4 is 500 and
                      // leaves F4 in Profi_NB_OUT, the same byte as the default.
                      p.Eth_PROTO = -1;
                      p.Profi_ID = QStringLiteral("257");
                      p.Eth_PORT = QStringLiteral("65538");
                      p.Profi_NB_OUT = QStringLiteral("$1F4");
                  })
        << shortBank("04000000010AF4F4C0A80005FFFFFF000200FFFFFFFFFF") << QString();
    // The same text in a full bank takes the fallback, see allTexts("ten") above; a short bank is
    // refused and the error names the field.
    QTest::addRow("short, station not a number")
        << record(0, [](General_Parameters& p) { p.Profi_ID = QStringLiteral("ten"); }) << QByteArray()
        << QStringLiteral("Profi_ID");
    QTest::addRow("short, port empty") << record(0, [](General_Parameters& p) { p.Eth_PORT.clear(); }) << QByteArray()
                                       << QStringLiteral("Eth_PORT");
}

void TestUSaveBincc::savedRecord() {
    QFETCH(General_Parameters, record);
    QFETCH(QByteArray, expected);
    QFETCH(QString, refused);

    // As the Set Communication dialog saves it, then built as Update Device builds it; and built in
    // memory from the record, as a plan builds it, with the same bytes.
    QVERIFY(Write_ParGen_File(m_ws, record));
    // Both results exist before the loop starts, and both have to agree with the row. A refused
    // row goes on with continue, not return, so that the second way of building is checked as
    // well.
    for (const Result<BankImage>& built : {Build_Bank_Image(m_ws), Build_Bank_Image(record)}) {
        if (!refused.isEmpty()) {
            QVERIFY(!built);
            QCOMPARE(built.failure().kind, Failure::Kind::Refused);
            QVERIFY2(built.error().contains(refused), qPrintable(built.error()));
            continue;
        }
        QVERIFY2(built, qPrintable(built.error()));
        QCOMPARE(built->Bank_Image.toHex(' '), expected.toHex(' '));
    }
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
    // Both elements are missing, and the error names Profi_NB_OUT, which comes before Eth_PROTO in
    // the bank, although the list here has them the other way round.
    QTest::addRow("first failing element is named")
        << without(shortValues, {QStringLiteral("Eth_PROTO"), QStringLiteral("Profi_NB_OUT")}) << "Profi_NB_OUT";
    // With every element hidden even Device_Type=1 goes unseen, so the build takes the short bank
    // and stops at Profi_ID, the first element it needs. The empty list is only a mark for the
    // test function, not a document without elements.
    QTest::addRow("declaration before the root hides every element")
        << QStringList() << "Profi_ID"; // see below: the file is prefixed with a declaration
}

void TestUSaveBincc::shortBankRefusesMissingOrNonIntegerValues() {
    QFETCH(QStringList, elements);
    QFETCH(QString, element);

    // An earlier image of the configuration, which must survive the failed build.
    writeParGen(savedValues("1"));
    const QByteArray earlier = buildAndWrite();
    // Proves that a real full bank is on the disk before the failing build; otherwise the last
    // comparison could match two empty results.
    QCOMPARE(earlier.size(), Full_Bank_Length);

    if (elements.isEmpty())
        QVERIFY(
            TestFiles::write(m_ws.File_ParGen, "<?xml version=\"1.0\"?>" + ParGenFixture::document(savedValues("1"))));
    else
        writeParGen(elements);

    const Result<BankImage> built = Build_Bank_Image(m_ws);
    QVERIFY(!built);
    // Refused stands for a file that could be read but holds unusable values; a file that cannot
    // be read gives Io.
    QCOMPARE(built.failure().kind, Failure::Kind::Refused);
    QVERIFY2(built.error().contains(element), qPrintable(built.error()));

    // Nothing is written: not by the caller, which stops, and not as an image that was never built.
    QVERIFY(!Write_Bank_File(m_ws, BankImage()).ok());
    QCOMPARE(TestFiles::read(m_ws.bankFile()), earlier);
}

// Documents that break off before the root is closed. Device_Type is complete in the first two,
// yet neither bank kind may be built from the part that could be read.
void TestUSaveBincc::unreadableParametersFile_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addRow("full bank") << QByteArray("<GeneralParameter><Device_Type>1</Device_Type><Eth_IP1>");
    QTest::addRow("short bank") << QByteArray("<GeneralParameter><Device_Type>0</Device_Type>");
    QTest::addRow("empty file") << QByteArray();
}

void TestUSaveBincc::unreadableParametersFile() {
    QFETCH(QByteArray, document);

    // Any bytes will do as the earlier bank file, as long as the failed build leaves them
    // unchanged.
    QVERIFY(TestFiles::write(m_ws.bankFile(), "earlier"));
    QVERIFY(TestFiles::write(m_ws.File_ParGen, document));
    const Result<BankImage> built = Build_Bank_Image(m_ws);
    QVERIFY(!built);
    QCOMPARE(built.failure().kind, Failure::Kind::Io);
    QVERIFY2(built.error().contains(QLatin1String("ParGen.xml")), qPrintable(built.error()));
    QCOMPARE(TestFiles::read(m_ws.bankFile()), QByteArray("earlier"));
}

void TestUSaveBincc::secondBuildKeepsNothingOfTheFirst() {
    // Values that differ from the fallbacks, so that each one left over would show in the next
    // image, which is built from Device_Type alone.
    QStringList first = with(savedValues("1"), QStringLiteral("Eth_En_Gateway=1"));
    first = with(with(first, QStringLiteral("Profi_NB_IN=300")), QStringLiteral("Profi_ID=99"));
    writeParGen(first);
    QCOMPARE(buildAndWrite().size(), Full_Bank_Length);

    writeParGen({QStringLiteral("Device_Type=1")});
    QCOMPARE(buildAndWrite(), TestFiles::imageFixture("full_all_fallbacks.bin"));

    // A short bank after a full one: the file holds the short bank alone.
    writeParGen(savedValues("0"));
    // The 23 bytes must replace the whole longer file; overwriting only its start would leave the
    // tail of the full bank behind.
    QCOMPARE(buildAndWrite(), TestFiles::imageFixture("short_bank.bin"));

    // And a full bank again after a failed build.
    writeParGen(without(savedValues("0"), {QStringLiteral("Eth_PORT")}));
    QVERIFY(!Build_Bank_Image(m_ws));
    writeParGen(savedValues("1"));
    QCOMPARE(buildAndWrite(), TestFiles::imageFixture("full_gateway_disabled.bin"));
}

// An image stays as it was built: a later build, of another configuration or generation, changes
// nothing in it, and it is written as it is.
void TestUSaveBincc::imagesStayAsBuilt() {
    writeParGen(savedValues("1"));
    const Result<BankImage> full = Build_Bank_Image(m_ws);
    QVERIFY(full);
    writeParGen(savedValues("0"));
    const Result<BankImage> shortImage = Build_Bank_Image(m_ws);
    QVERIFY(shortImage);
    // A build from a record in memory must leave the two earlier images alone too.
    QVERIFY(Build_Bank_Image(General_Parameters()));

    QCOMPARE(full->Bank_Image, TestFiles::imageFixture("full_gateway_disabled.bin"));
    QCOMPARE(full->checksum(), std::optional<quint32>(4524));
    QCOMPARE(shortImage->Bank_Image, TestFiles::imageFixture("short_bank.bin"));
    // ParGen.xml describes the short bank by now, so the full bank in the file shows that writing
    // uses the given image and does not build again.
    QVERIFY(Write_Bank_File(m_ws, *full));
    QCOMPARE(TestFiles::read(m_ws.bankFile()), TestFiles::imageFixture("full_gateway_disabled.bin"));
}

void TestUSaveBincc::writeFailureIsReported() {
    writeParGen(savedValues("1"));
    const Result<BankImage> image = Build_Bank_Image(m_ws);
    QVERIFY(image);
    // Built first and removed afterwards, so that only the write can fail. The write must report
    // the missing folder and not create it again.
    QVERIFY(QDir(m_ws.Project_Dir + QStringLiteral("/bin")).removeRecursively());
    const QString error = Write_Bank_File(m_ws, *image).error();
    QVERIFY2(error.contains(QLatin1String("bank.bin")), qPrintable(error));
    QVERIFY(!QFileInfo::exists(m_ws.bankFile()));
}

void TestUSaveBincc::addressOfAnImage_data() {
    QTest::addColumn<QByteArray>("bank");
    // A null string and not merely an empty one marks the rows without an address, since the test
    // asks isNull().
    QTest::addColumn<QString>("address"); // null: none
    QTest::addColumn<int>("port");
    QTest::addRow("full bank") << TestFiles::imageFixture("full_gateway_disabled.bin") << "192.168.0.5" << 502;
    // The odd values as they come back: Eth_IP1=-1 was stored as 255 and Eth_PORT=-1 as 65535.
    QTest::addRow("full bank, odd values") << TestFiles::imageFixture("full_odd_values.bin") << "255.168.0.5" << 65535;
    QTest::addRow("short bank") << TestFiles::imageFixture("short_bank.bin") << "192.168.0.5" << 502;
    // 0A in the last octet is 10, and 11 27 with the low byte first is 0x2711 = 10001.
    QTest::addRow("short bank, another address")
        << shortBank("04000000010AF4F4C0A8000AFFFFFF00112700FFFFFFFF") << "192.168.0.10" << 10001;
    QTest::addRow("no ParGen.xml") << TestFiles::imageFixture("short_bank_no_pargen.bin") << QString() << 0;
    // The start of a full bank must pass neither for a full bank nor for a short one, so it gives
    // no address.
    QTest::addRow("a full bank cut short")
        << TestFiles::imageFixture("full_gateway_disabled.bin").left(2047) << QString() << 0;
    QTest::addRow("empty") << QByteArray() << QString() << 0;
}

void TestUSaveBincc::addressOfAnImage() {
    QFETCH(QByteArray, bank);
    QFETCH(QString, address);
    QFETCH(int, port);
    const std::optional<BankAddress> found = bankAddressOf(bank);
    // Checked before the values, so that a row without an address ends here and an unexpected
    // address fails.
    QCOMPARE(found.has_value(), !address.isNull());
    if (!found)
        return;
    QCOMPARE(found->ipAddress, address);
    QCOMPARE(found->port, quint16(port));
}

// Runs with a QCoreApplication, so the tests need no display. The moc file has to be included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUSaveBincc)
#include "tst_USaveBincc.moc"
