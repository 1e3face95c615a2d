/*
 * Builds commissioning sheets from parameter files written for the purpose and compares the
 * resulting structure, not a printed page. init() opens a configuration that has no parameter file
 * yet; most tests then call sheetOf(), which writes that file and asks commissioningSheet() for
 * the sheet. The others call commissioningSheet() directly, because they leave the file out, fill
 * it with contents of their own, or build an image between the two steps. The sheets share one
 * fixed time, so the date row can be compared. Failures come back in the Result, where the kind
 * tells a refusal from a file that cannot be used.
 */
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "image/UProfibus_GSD.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "params/GeneralParameters.h"
#include "report/CommissioningSheet.h"
#include "workspace/Workspace.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// The content of the commissioning sheet: the parameters as the engineer reads them, the generation
// and its firmware, the image as it lies in bin, the modules in slot order, and the refusals.

namespace {

// The 53 seconds show that the sheet cuts the time to 09:26 and does not round it to 09:27.
const QDateTime Made(QDate(2026, 3, 14), QTime(9, 26, 53));

// The value of the row with that label in any section; a null text when there is none.
QString valueOf(const CommissioningSheet& sheet, const QString& label) {
    // The first match in section order wins, so a label used again in a later section is not
    // reached.
    for (const SheetSection& section : sheet.sections) {
        for (const SheetRow& row : section.rows) {
            if (row.label == label)
                return row.value;
        }
    }
    // A null text compares equal to an empty one, so this cannot tell a missing row from a row
    // without a value. Use rowOf() where that matters.
    return QString();
}

// The row with that label in any section; nothing when there is none.
std::optional<SheetRow> rowOf(const CommissioningSheet& sheet, const QString& label) {
    // Returns a copy of the row, which stays valid when the sheet is gone.
    for (const SheetSection& section : sheet.sections) {
        for (const SheetRow& row : section.rows) {
            if (row.label == label)
                return row;
        }
    }
    return std::nullopt;
}

} // namespace

class TestCommissioningSheet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void parameters_data();
    void parameters();
    void headerRows();
    void sectionsInTheLanguage();
    void protocolOnlyForTheGenerationWithJumpers_data();
    void protocolOnlyForTheGenerationWithJumpers();
    void warningsBesideTheirValues_data();
    void warningsBesideTheirValues();
    void modules_data();
    void modules();
    void modulesAreThoseOfTheGsdFile();
    void bank_data();
    void bank();
    void imageNotBuilt();
    void unreadableImage_data();
    void unreadableImage();
    void refusedWithoutParameters();
    void unusableParameters_data();
    void unusableParameters();
    void pdfFileName_data();
    void pdfFileName();

private:
    // Writes the elements as the open configuration's parameter file, then builds the sheet from
    // it. A failed write comes back as a failure, since QVERIFY cannot be used in a function that
    // returns a value. A test that expects a failure should therefore look at the message too, as
    // unreadableImage() does with the path.
    Result<CommissioningSheet> sheetOf(const QStringList& elements) {
        if (!TestFiles::write(m_ws.File_ParGen, ParGenFixture::document(elements)))
            return ioFailure(QStringLiteral("the fixture cannot be written"));
        return commissioningSheet(m_ws, Made);
    }
    // Owns the files of one test; they are deleted when init() assigns the next directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
};

void TestCommissioningSheet::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = Workspace();
    // Loading the default texts for each test also undoes the German ones of
    // sectionsInTheLanguage(), on which the English labels elsewhere depend.
    Load_Default_Texts(m_ws);
    // Comes last because it works on the new workspace and directory. It makes Cfg the open
    // configuration but leaves it without parameters, which refusedWithoutParameters() relies on.
    ParGenFixture::openConfiguration(m_ws, *m_dir);
}

void TestCommissioningSheet::parameters_data() {
    QTest::addColumn<QString>("assignment"); // replaces one value of a saved configuration
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

    QTest::addRow("IP") << "Eth_IP4=77"
                        << "IP ADDRESS"
                        << "192.168.0.77";
    // The parts are joined as they were typed: 010 keeps its leading zero and is not turned into
    // 10.
    QTest::addRow("IP as typed") << "Eth_IP1=010"
                                 << "IP ADDRESS"
                                 << "010.168.0.5";
    QTest::addRow("mask") << "Eth_SM3=240"
                          << "SUBNET Mask"
                          << "255.255.240.0";
    // The address is still in the file, but the sheet must not show one that is switched off.
    QTest::addRow("gateway off") << "Eth_En_Gateway=0"
                                 << "GATEWAY"
                                 << "not used";
    QTest::addRow("gateway on") << "Eth_En_Gateway=1"
                                << "GATEWAY"
                                << "192.168.0.1";
    QTest::addRow("port") << "Eth_PORT=10001"
                          << "Port"
                          << "10001";
    QTest::addRow("TCP") << "Eth_PROTO=0"
                         << "Protocol"
                         << "TCP";
    QTest::addRow("UDP") << "Eth_PROTO=1"
                         << "Protocol"
                         << "UDP";
    // 7 is no entry of the list. The sheet is still made and shows a dash, where a refusal would
    // hide the other values.
    QTest::addRow("no protocol chosen") << "Eth_PROTO=7"
                                        << "Protocol"
                                        << "-";
    QTest::addRow("station") << "Profi_ID=125"
                             << "ID Device"
                             << "125";
    QTest::addRow("baud rate") << "Profi_Baud=3"
                               << "Baudrate"
                               << "automatic";
    QTest::addRow("bytes in") << "Profi_NB_IN=100"
                              << "Number Byte IN"
                              << "100";
    // Zero is a value like others here and is shown as 0, not as a dash.
    QTest::addRow("bytes out") << "Profi_NB_OUT=0"
                               << "Number Byte Out"
                               << "0";
    QTest::addRow("jumper") << "Device_Type=0"
                            << "Device generation"
                            << "Device till April 2014 (with Jumper)";
    QTest::addRow("dip-switch") << "Device_Type=1"
                                << "Device generation"
                                << "Device from May 2014 (with Dip-Switch)";
    QTest::addRow("no generation") << "Device_Type=5"
                                   << "Device generation"
                                   << "-";
    QTest::addRow("serial firmware") << "Device_Type=0"
                                     << "Firmware file"
                                     << "sim41830.sim";
    QTest::addRow("Ethernet firmware") << "Device_Type=1"
                                       << "Firmware file"
                                       << "sim41830K.sim";
    // The updater's test is numeric, so the firmware follows it.
    QTest::addRow("01 is Ethernet") << "Device_Type=01"
                                    << "Firmware file"
                                    << "sim41830K.sim";
    // 5 names no generation, and its row shows a dash, yet a firmware file is still given: only a
    // number equal to 1 leads to the Ethernet file.
    QTest::addRow("other is serial") << "Device_Type=5"
                                     << "Firmware file"
                                     << "sim41830.sim";
}

void TestCommissioningSheet::parameters() {
    QFETCH(QString, assignment);
    QFETCH(QString, label);
    QFETCH(QString, value);
    // The base is a configuration with Device_Type 0, because the protocol rows of the table need
    // the generation that shows a protocol.
    const Result<CommissioningSheet> sheet = sheetOf(ParGenFixture::with(ParGenFixture::savedValues("0"), assignment));
    QVERIFY2(sheet, qPrintable(sheet.error()));
    QCOMPARE(valueOf(*sheet, label), value);
}

void TestCommissioningSheet::headerRows() {
    const Result<CommissioningSheet> sheet = sheetOf(ParGenFixture::savedValues("1"));
    QVERIFY(sheet);
    QCOMPARE(sheet->title, QStringLiteral("Commissioning Sheet"));
    QCOMPARE(sheet->configuration, QStringLiteral("Cfg"));
    // What is commissioned comes first: the gateway model and its generation.
    const QList<SheetRow> expected = {
        {QStringLiteral("Gateway model"), QStringLiteral("RO41830")},
        {QStringLiteral("Device generation"), QStringLiteral("Device from May 2014 (with Dip-Switch)")},
        {QStringLiteral("Configuration"), QStringLiteral("Cfg")},
        {QStringLiteral("Date and time"), QStringLiteral("2026-03-14 09:26")},
        {QStringLiteral("Configurator version"), QStringLiteral("2.002")},
        {QStringLiteral("Firmware file"), QStringLiteral("sim41830K.sim")},
    };
    // Compares the whole section, so a row that is added, missing or moved fails here as well as a
    // wrong value.
    QCOMPARE(sheet->sections.first().rows, expected);
}

void TestCommissioningSheet::sectionsInTheLanguage() {
    // Must come before the sheet is built, as the sheet holds finished texts and not text numbers.
    // The macro has to be a string literal, because it is joined to the file name at compile time.
    Load_Language_File(m_ws, QStringLiteral(FABRICATOR_LANGUAGE_DATA "/Deutsch.lng"));
    const Result<CommissioningSheet> sheet = sheetOf(ParGenFixture::savedValues("0"));
    QVERIFY(sheet);
    QCOMPARE(sheet->title, QStringLiteral("Inbetriebnahmeprotokoll"));
    // The labels are translated too, so the row is looked up by its German one; TCP reads the same
    // in both languages.
    QCOMPARE(valueOf(*sheet, QStringLiteral("Protokoll")), QStringLiteral("TCP"));
    QCOMPARE(valueOf(*sheet, QStringLiteral("Baudrate")), QStringLiteral("automatisch"));
    // No image is built in this test, so the first image row is the note that says so.
    QCOMPARE(sheet->imageRows.first().label, QStringLiteral("Das Konfigurationsabbild wurde noch nicht erstellt."));
    QCOMPARE(sheet->moduleColumns.first(), QStringLiteral("Steckplatz"));
    // The dialog's group titles, without the blanks that frame them on the box.
    QCOMPARE(sheet->sections.at(1).heading, QStringLiteral("Ethernet"));
    QCOMPARE(sheet->sections.at(2).heading, m_ws.text(97).trimmed());
}

void TestCommissioningSheet::protocolOnlyForTheGenerationWithJumpers_data() {
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<bool>("shown");
    QTest::addRow("jumpers") << "0" << true;
    QTest::addRow("DIP switches") << "1" << false;
    QTest::addRow("no generation chosen") << "5" << false;
}

// As Set Communication shows the protocol row only for that generation.
void TestCommissioningSheet::protocolOnlyForTheGenerationWithJumpers() {
    QFETCH(QString, deviceType);
    QFETCH(bool, shown);
    const Result<CommissioningSheet> sheet = sheetOf(ParGenFixture::savedValues(deviceType));
    QVERIFY(sheet);
    QCOMPARE(rowOf(*sheet, QStringLiteral("Protocol")).has_value(), shown);
    // The count falls from 5 to 4, which shows that the row is left out and not kept with an empty
    // value.
    QCOMPARE(sheet->sections.at(1).rows.size(), shown ? 5 : 4);
}

void TestCommissioningSheet::warningsBesideTheirValues_data() {
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QStringList>("labels"); // the rows that carry the warning
    QTest::addColumn<QString>("warning");
    QTest::addRow("none") << QStringList() << QStringList() << QString();
    QTest::addRow("mask") << QStringList{u"Eth_SM2=0"_s} << QStringList{u"SUBNET Mask"_s}
                          << "Subnet mask not contiguous";
    QTest::addRow("network address") << QStringList{u"Eth_IP4=0"_s} << QStringList{u"IP ADDRESS"_s}
                                     << "IP address is the subnet's network address";
    QTest::addRow("broadcast address") << QStringList{u"Eth_IP4=255"_s} << QStringList{u"IP ADDRESS"_s}
                                       << "IP address is the subnet's broadcast address";
    QTest::addRow("gateway outside") << QStringList{u"Eth_En_Gateway=1"_s, u"Eth_GAT1=10"_s}
                                     << QStringList{u"GATEWAY"_s} << "Gateway outside the IP address's subnet";
    QTest::addRow("gateway equal") << QStringList{u"Eth_En_Gateway=1"_s, u"Eth_GAT4=5"_s} << QStringList{u"GATEWAY"_s}
                                   << "Gateway equal to the IP address";
    // The fault lies in the two values together, so both rows carry the same warning.
    QTest::addRow("no data") << QStringList{u"Profi_NB_IN=0"_s, u"Profi_NB_OUT=0"_s}
                             << QStringList{u"Number Byte IN"_s, u"Number Byte Out"_s}
                             << "No input and no output bytes: no data exchange";
}

// A value that is unlikely to work is not signed unnoticed: its warning stands beside it, and a note
// before the signatures says to check it.
void TestCommissioningSheet::warningsBesideTheirValues() {
    QFETCH(QStringList, assignments);
    QFETCH(QStringList, labels);
    QFETCH(QString, warning);
    QStringList elements = ParGenFixture::savedValues("0");
    // with() replaces one value at a time, so each result is the base for the next assignment.
    for (const QString& assignment : assignments)
        elements = ParGenFixture::with(elements, assignment);
    const Result<CommissioningSheet> sheet = sheetOf(elements);
    QVERIFY(sheet);
    // Goes through the rows of all sections, so a warning beside the wrong value fails just as a
    // missing one does.
    for (const SheetSection& section : sheet->sections) {
        for (const SheetRow& row : section.rows)
            QCOMPARE(row.warning, labels.contains(row.label) ? warning : QString());
    }
    // Without a warning the note must be empty, or the sheet would speak of marks that are not on
    // it.
    QCOMPARE(sheet->warningsNote,
             warning.isEmpty() ? QString()
                               : QStringLiteral("Values marked with \u26A0 draw a plausibility warning: check them "
                                                "before signing."));
}

void TestCommissioningSheet::modules_data() {
    QTest::addColumn<QString>("bytesIn");
    QTest::addColumn<QString>("bytesOut");
    QTest::addColumn<QList<SheetModule>>("expected");

    const auto module = [](int slot, const char* name, const char* bytes) {
        return SheetModule{slot, QLatin1String(name), QLatin1String(bytes)};
    };
    // A module takes at most 64 bytes, so 100 inputs become 64 and 36. The second byte is the
    // length less one: 0x3F for 64, 0x23 for 36 and 0x13 for the 20 outputs. The first byte is
    // 0x42 for inputs and 0x82 for outputs, and the last repeats the slot, which counts on from
    // inputs to outputs.
    QTest::addRow("100 in, 20 out") << "100"
                                    << "20"
                                    << QList<SheetModule>{module(1, "DI  (PORT1)", "0x42,0x3F,0x00,0x01"),
                                                          module(2, "DI  (PORT2)", "0x42,0x23,0x00,0x02"),
                                                          module(3, "DO  (PORT3)", "0x82,0x13,0x00,0x03")};
    // 65 is one more than a module takes, so a second one follows with a single byte, written as
    // 0x00. Without inputs the outputs start at slot 1.
    QTest::addRow("outputs only") << "0"
                                  << "65"
                                  << QList<SheetModule>{module(1, "DO  (PORT1)", "0x82,0x3F,0x00,0x01"),
                                                        module(2, "DO  (PORT2)", "0x82,0x00,0x00,0x02")};
    QTest::addRow("one byte in") << "1"
                                 << "0" << QList<SheetModule>{module(1, "DI  (PORT1)", "0x42,0x00,0x00,0x01")};
    // Zero bytes give no module at all; a length byte of 0x00 would already mean one byte.
    QTest::addRow("none") << "0"
                          << "0" << QList<SheetModule>{};
    // Both prefixes mark a hexadecimal number: $40 is 64 and fills exactly one module, and x0 is
    // 0, so no output module follows.
    QTest::addRow("hexadecimal as typed")
        << "$40"
        << "x0" << QList<SheetModule>{module(1, "DI  (PORT1)", "0x42,0x3F,0x00,0x01")};
}

void TestCommissioningSheet::modules() {
    QFETCH(QString, bytesIn);
    QFETCH(QString, bytesOut);
    QFETCH(QList<SheetModule>, expected);
    QStringList elements =
        ParGenFixture::with(ParGenFixture::savedValues("0"), QStringLiteral("Profi_NB_IN=") + bytesIn);
    elements = ParGenFixture::with(elements, QStringLiteral("Profi_NB_OUT=") + bytesOut);
    const Result<CommissioningSheet> sheet = sheetOf(elements);
    QVERIFY2(sheet, qPrintable(sheet.error()));
    QCOMPARE(sheet->modules, expected);
    // The note follows the list: with no modules there is no order to keep, and the sheet says
    // that none is needed.
    QCOMPARE(sheet->modulesNote, expected.isEmpty()
                                     ? QStringLiteral("No input and no output bytes: the master needs no module.")
                                     : QStringLiteral("Insert these modules in this order in the master."));
}

// The sheet lists exactly the modules the GSD file defines, in the file's order.
void TestCommissioningSheet::modulesAreThoseOfTheGsdFile() {
    const Result<CommissioningSheet> sheet = sheetOf(ParGenFixture::savedValues("0")); // 244 bytes each way
    QVERIFY(sheet);
    QStringList definitions;
    // 244 is three times 64 plus 52, so each direction takes four modules and the file defines
    // eight. Its other lines are passed over.
    for (const QString& line : gsdLines(244, 244)) {
        if (line.startsWith(QLatin1String("Module=")))
            definitions.append(line);
    }
    QCOMPARE(sheet->modules.size(), 8);
    // Has to hold before the loop, which uses one index for both lists; a failed QCOMPARE leaves
    // the function here.
    QCOMPARE(definitions.size(), sheet->modules.size());
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        const SheetModule& module = sheet->modules.at(i);
        QCOMPARE(module.slot, int(i) + 1);
        // In the file four blanks follow the name inside the quotes, and the sheet's name is
        // without them. The two blanks after DI or DO belong to the name in both.
        QCOMPARE(definitions.at(i), QStringLiteral("Module=\"%1    \" %2").arg(module.name, module.configurationBytes));
    }
}

void TestCommissioningSheet::bank_data() {
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("checksum");
    // The cast is needed: the column is declared as qint64, and Qt Test does not accept a value of
    // another type for it.
    QTest::addRow("full bank") << "1" << qint64(Full_Bank_Length) << true;
    QTest::addRow("short bank") << "0" << qint64(Short_Bank_Length) << false;
}

// The image as the Update Device step wrote it: the sheet reads it back, it does not rebuild it.
void TestCommissioningSheet::bank() {
    QFETCH(QString, deviceType);
    QFETCH(qint64, length);
    QFETCH(bool, checksum);
    // Written here and not through sheetOf(), because the image is built from this file and must
    // exist before the sheet is made.
    QVERIFY(TestFiles::write(m_ws.File_ParGen, ParGenFixture::document(ParGenFixture::savedValues(deviceType))));
    const Result<BankImage> image = Build_Bank_Image(m_ws);
    QVERIFY(image);
    QVERIFY(Write_Bank_File(m_ws, *image));
    // Taken from the image that was written, so that the sheet is compared with it and not with a
    // later one.
    const std::optional<quint32> written = image->checksum();
    // Building another image in between must not change what the sheet says about bank.bin.
    QVERIFY(Build_Bank_Image(General_Parameters()));

    const Result<CommissioningSheet> sheet = commissioningSheet(m_ws, Made);
    QVERIFY2(sheet, qPrintable(sheet.error()));
    QVERIFY(sheet->bank);
    QCOMPARE(sheet->bank->length, length);
    QCOMPARE(sheet->bank->checksum.has_value(), checksum);
    QCOMPARE(sheet->imageRows.first(), (SheetRow{QStringLiteral("Length (bytes)"), QString::number(length)}));
    // A short bank has no checksum, so its length is the only image row, and the comparisons below
    // would have no value to read.
    if (!checksum) {
        QCOMPARE(sheet->imageRows.size(), 1);
        return;
    }
    QVERIFY(written);
    QCOMPARE(*sheet->bank->checksum, *written);
    // Eight digits with leading zeros: 6699 becomes 00001A2B and the row reads "6699
    // (0x00001A2B)". The digits are raised to capitals before the prefix is added, which keeps its
    // x small.
    const QString hex = QStringLiteral("%1").arg(*written, 8, 16, QLatin1Char('0')).toUpper();
    QCOMPARE(sheet->imageRows.at(1),
             (SheetRow{QStringLiteral("Checksum"), QStringLiteral("%1 (0x%2)").arg(*written).arg(hex)}));
}

void TestCommissioningSheet::imageNotBuilt() {
    const Result<CommissioningSheet> sheet = sheetOf(ParGenFixture::savedValues("1"));
    QVERIFY(sheet);
    // A missing bank.bin is an ordinary state and not a failure: the sheet is made without a bank.
    QVERIFY(!sheet->bank);
    // The sentence stands in the label and the value stays empty, so the note fits the same list
    // as the length and checksum rows.
    const QList<SheetRow> notBuilt = {{QStringLiteral("The configuration image has not been built yet."), QString()}};
    QCOMPARE(sheet->imageRows, notBuilt);
}

void TestCommissioningSheet::unreadableImage_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("a directory") << "directory";
    QTest::addRow("larger than any image") << "large";
    // QFile::exists() is false for a link whose target is missing, so a check by that alone would
    // report the image as not built yet.
    QTest::addRow("a dangling link") << "dangling";
}

void TestCommissioningSheet::unreadableImage() {
    QFETCH(QString, kind);
    const QString bank = m_ws.bankFile();
    // Each kind puts something in the place of bank.bin that cannot be used as an image. This has
    // to end in a failure, as a sheet saying that no image was built would be wrong.
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir().mkpath(bank));
    else if (kind == QLatin1String("large"))
        QVERIFY(TestFiles::write(bank, QByteArray(64 * 1024 + 1, '\0')));
    else {
#ifdef Q_OS_WIN
        // QSKIP leaves the function, so on Windows the link below is compiled but not made.
        QSKIP("wine makes no symbolic links, and QFile::link makes a shortcut (.lnk), a file of its own, on Windows");
#endif
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("gone.bin")), bank));
    }
    // The parameters are valid here, so the failure can only come from the image; the path looked
    // for in the message confirms it.
    const Result<CommissioningSheet> sheet = sheetOf(ParGenFixture::savedValues("1"));
    QVERIFY(!sheet);
    QCOMPARE(sheet.failure().kind, Failure::Kind::Io);
    QVERIFY2(sheet.error().contains(QDir::toNativeSeparators(bank)), qPrintable(sheet.error()));
}

void TestCommissioningSheet::refusedWithoutParameters() {
    // Called directly, because sheetOf() would write the very file that has to be missing.
    const Result<CommissioningSheet> sheet = commissioningSheet(m_ws, Made);
    QVERIFY(!sheet);
    // Missing parameters are a step the user has yet to take, hence Refused and a text that names
    // the step. A file that is there but unusable gives Io in unusableParameters().
    QCOMPARE(sheet.failure().kind, Failure::Kind::Refused);
    QCOMPARE(
        sheet.error(),
        QStringLiteral("Error! Please set the Set Communication Parameter before creating the commissioning sheet"));
}

void TestCommissioningSheet::unusableParameters_data() {
    QTest::addColumn<QByteArray>("contents");
    // Both elements are left open, so the text breaks off before the document is complete.
    QTest::addRow("not XML") << QByteArray("<GeneralParameter><Eth_IP1>");
    // This file is well-formed but holds 245, one more than the 244 bytes of the saved
    // configuration, so a value out of range is treated like a file that cannot be read.
    QTest::addRow("more bytes than a slave exchanges") << ParGenFixture::document(
        ParGenFixture::with(ParGenFixture::savedValues("0"), QStringLiteral("Profi_NB_IN=245")));
}

void TestCommissioningSheet::unusableParameters() {
    QFETCH(QByteArray, contents);
    QVERIFY(TestFiles::write(m_ws.File_ParGen, contents));
    const Result<CommissioningSheet> sheet = commissioningSheet(m_ws, Made);
    QVERIFY(!sheet);
    QCOMPARE(sheet.failure().kind, Failure::Kind::Io);
    // The message has to name the file in the form the platform writes paths, with backslashes on
    // Windows.
    QVERIFY2(sheet.error().contains(QDir::toNativeSeparators(m_ws.File_ParGen)), qPrintable(sheet.error()));
}

void TestCommissioningSheet::pdfFileName_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::addRow("added") << "/tmp/Plant"
                           << "/tmp/Plant.pdf";
    QTest::addRow("kept") << "/tmp/Plant.pdf"
                          << "/tmp/Plant.pdf";
    // The ending is recognized without regard to case and stays as typed; adding another would
    // give Plant.PDF.pdf.
    QTest::addRow("any letter case") << "/tmp/Plant.PDF"
                                     << "/tmp/Plant.PDF";
    // A different extension is kept and followed by .pdf, not replaced, so the chosen name stays
    // readable in the result.
    QTest::addRow("another extension") << "/tmp/Plant.txt"
                                       << "/tmp/Plant.txt.pdf";
    // Only the end of the name counts, so a .pdf further inside does not keep the ending from
    // being added.
    QTest::addRow("pdf inside the name") << "/tmp/a.pdf.old"
                                         << "/tmp/a.pdf.old.pdf";
}

void TestCommissioningSheet::pdfFileName() {
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    // The leading colons are needed: inside the class the plain name means this test slot and
    // hides the function under test.
    QCOMPARE(::pdfFileName(chosen), expected);
}

// Runs the tests with a core application and no GUI, so building a sheet must not depend on fonts
// or windows. The moc output is included below because the class with Q_OBJECT is declared in a
// source file.
QTEST_GUILESS_MAIN(TestCommissioningSheet)
#include "tst_CommissioningSheet.moc"
