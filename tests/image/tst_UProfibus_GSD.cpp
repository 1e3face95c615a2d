/*
 * Checks the code that builds a GSD file from an input and an output byte count, from the two
 * counts up to the file on disk. gsdLines and gsdFileContents take the counts as arguments and are
 * compared with stored files and expected lines. Write_GSD_File takes them from the globals
 * GSD_Byte_IN and GSD_Byte_OUT, which readGsdByteCounts fills from a parameter file. Those globals
 * outlive a test, so a test that writes a file sets both first.
 */
#include "ParGenFixture.h"
#include "TestFiles.h"
#include "image/UProfibus_GSD.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the stored file a result is compared with. IMAGE_FIXTURES must be a string literal,
// because it is joined to the "/" at compile time.
QByteArray fixture(const QString& name) {
    QByteArray bytes = TestFiles::read(QStringLiteral(IMAGE_FIXTURES "/") + name);
    // An empty file counts as missing too. The function returns a value, so QVERIFY, which leaves
    // with a plain return, can't be used here; qFatal ends the whole program instead.
    if (bytes.isEmpty())
        qFatal("missing fixture %s", qPrintable(name));
    return bytes;
}

// Turns a braced list of literals into a QStringList, since a bare braced list can't stand to the
// right of << in a data row.
QStringList list(std::initializer_list<const char*> texts) {
    QStringList result;
    for (const char* text : texts)
        result.append(QString::fromLatin1(text));
    return result;
}

// Names the stored file by its counts: 100 in and 20 out give gsd_100_20.gsd. A new row in
// fileForByteCounts_data therefore needs a stored file of that name.
QString gsdFixtureName(int in, int out) {
    return QStringLiteral("gsd_%1_%2.gsd").arg(in).arg(out);
}

} // namespace

// Qt Test runs the private slots in the order declared here, and runs a slot ending in _data
// before the test it is named after, which is then called once per row.
class TestUProfibusGsd : public QObject {
    Q_OBJECT
private slots:
    void fileForByteCounts_data();
    void fileForByteCounts();
    void moduleLines_data();
    void moduleLines();
    void writesWhatItBuilds();
    void plainAsciiWithCrLf();
    void headerBoxWidths();
    void sectionHeadingWidths_data();
    void sectionHeadingWidths();
    void fileNameRule_data();
    void fileNameRule();
    void byteCountsFromParameters_data();
    void byteCountsFromParameters();
    void countsAbovePROFIBUSLimit_data();
    void countsAbovePROFIBUSLimit();
    void largestCountsDoNotOverflow();
    void unreadableParameters();
    void writeFailureKeepsEarlierFile();
};

void TestUProfibusGsd::fileForByteCounts_data() {
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("figures");

    // The line totals follow from the modules. With no modules the file has 198 lines, and each
    // module adds three module lines and one slot line. Here 100 in needs two modules and 20 out
    // needs one, so 198 + 3 * 4 = 210.
    QTest::addRow("100/20") << 100 << 20 << 210
                            << list({"Max_Module=3", "Max_Input_Len=100", "Max_Output_Len=20", "Max_Data_Len=120"});
    QTest::addRow("0/0") << 0 << 0 << 198
                         << list({"Max_Module=0", "Max_Input_Len=0", "Max_Output_Len=0", "Max_Data_Len=0"});
    // One module holds up to 64 bytes, so 64 fits in one and the next row's 65 needs a second.
    QTest::addRow("64/0") << 64 << 0 << 202 << list({"Max_Module=1", "Max_Data_Len=64"});
    QTest::addRow("65/0") << 65 << 0 << 206 << list({"Max_Module=2", "Max_Data_Len=65"});
    // Inputs and outputs are split separately: 244 takes four modules each way, eight together,
    // while Max_Data_Len is the sum, 488.
    QTest::addRow("244/244") << 244 << 244 << 230 << list({"Max_Module=8", "Max_Data_Len=488"});
    QTest::addRow("0/10") << 0 << 10 << 202 << list({"Max_Module=1", "Max_Output_Len=10", "Max_Data_Len=10"});
}

void TestUProfibusGsd::fileForByteCounts() {
    QFETCH(int, in);
    QFETCH(int, out);
    QFETCH(int, lines);
    QFETCH(QStringList, figures);

    const QByteArray contents = gsdFileContents(in, out);
    QCOMPARE(contents, fixture(gsdFixtureName(in, out)));
    // Every line, the last included, ends in CR LF, so the number of line ends equals the number
    // of lines gsdLines returns.
    QCOMPARE(contents.count("\r\n"), lines);
    const QStringList fileLines = gsdLines(in, out);
    QCOMPARE(fileLines.size(), lines);
    for (const QString& figure : figures)
        QVERIFY2(fileLines.contains(figure), qPrintable(figure));
}

void TestUProfibusGsd::moduleLines_data() {
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<QStringList>("modules"); // the module lines, then the slot lines

    // The second hex byte is the module's byte count less one, and the last is its port number.
    // 100 inputs split into 64 and 36, giving 0x3F and 0x23; 20 outputs give 0x13. Ports are
    // numbered on from inputs to outputs, so the output module is port 3.
    QTest::addRow("100/20") << 100 << 20
                            << list({"Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01", "1", "EndModule",
                                     "Module=\"DI  (PORT2)    \" 0x42,0x23,0x00,0x02", "2", "EndModule",
                                     "Module=\"DO  (PORT3)    \" 0x82,0x13,0x00,0x03", "3", "EndModule", "", "", "",
                                     "SlotDefinition", "Slot(1) = \"Slot 1\" 1 1", "Slot(2) = \"Slot 2\" 2 2",
                                     "Slot(3) = \"Slot 3\" 3 3", "EndSlotDefinition"});
    QTest::addRow("0/0") << 0 << 0 << list({"", "", "", "SlotDefinition", "EndSlotDefinition"});
    QTest::addRow("0/10") << 0 << 10
                          << list({"Module=\"DO  (PORT1)    \" 0x82,0x09,0x00,0x01", "1", "EndModule", "", "", "",
                                   "SlotDefinition", "Slot(1) = \"Slot 1\" 1 1", "EndSlotDefinition"});
    // The second module carries the one byte left over from 64, so its length byte is 0x00.
    QTest::addRow("65/0") << 65 << 0
                          << list({"Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01", "1", "EndModule",
                                   "Module=\"DI  (PORT2)    \" 0x42,0x00,0x00,0x02", "2", "EndModule", "", "", "",
                                   "SlotDefinition", "Slot(1) = \"Slot 1\" 1 1", "Slot(2) = \"Slot 2\" 2 2",
                                   "EndSlotDefinition"});
    // Counts below zero are treated like zero: no module or slot lines, but the frame around them
    // stays.
    QTest::addRow("negative counts give no modules")
        << -5 << -64 << list({"", "", "", "SlotDefinition", "EndSlotDefinition"});
}

void TestUProfibusGsd::moduleLines() {
    QFETCH(int, in);
    QFETCH(int, out);
    QFETCH(QStringList, modules);

    const QStringList lines = gsdLines(in, out);
    // The module list follows the heading of its section and its empty line; four empty lines end the file.
    const qsizetype heading = lines.indexOf(QStringLiteral(";==== Module-Definition-List ") + QString(50, u'='));
    // indexOf gives -1 when the heading is absent, and the positions worked out below would then
    // point at unrelated lines.
    QVERIFY(heading > 0);
    // Skips the heading and the rule line beneath it, which brings us to the empty line.
    const qsizetype first = heading + 2;
    QCOMPARE(lines.at(first), QString());
    // Starts after the empty line and stops before the last four lines: size - 4 - (first + 1) is
    // size - first - 5.
    QCOMPARE(lines.mid(first + 1, lines.size() - first - 5), modules);
    QCOMPARE(lines.mid(lines.size() - 4), QStringList(4, QString()));
}

void TestUProfibusGsd::writesWhatItBuilds() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gateway.gsd"));
    // Write_GSD_File has no count parameters, so these globals decide what is written. The larger
    // file goes first, 230 lines against 198, so that the second write has something to shorten.
    GSD_Byte_IN = 244;
    GSD_Byte_OUT = 244;
    QVERIFY(Write_GSD_File(path).ok());
    QCOMPARE(TestFiles::read(path), fixture(gsdFixtureName(244, 244)));

    // Replacing a longer file leaves nothing of it behind.
    GSD_Byte_IN = 0;
    GSD_Byte_OUT = 0;
    QVERIFY(Write_GSD_File(path).ok());
    QCOMPARE(TestFiles::read(path), fixture(gsdFixtureName(0, 0)));
}

void TestUProfibusGsd::plainAsciiWithCrLf() {
    const QByteArray contents = gsdFileContents(100, 20);
    // One line end belongs to EndSlotDefinition and the other four are the empty lines that close
    // the file.
    QVERIFY(contents.endsWith("EndSlotDefinition\r\n\r\n\r\n\r\n\r\n"));
    QVERIFY(!contents.startsWith("\xEF\xBB\xBF"));
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const unsigned char c = contents.at(i);
        // Only printable characters and the two line-end bytes pass; a tab would fail as well. The
        // message gives the offset of the offending byte.
        QVERIFY2(c < 0x80 && (c >= 0x20 || c == '\r' || c == '\n'), qPrintable(QString::number(i)));
        if (c == '\n')
            QVERIFY(i > 0 && contents.at(i - 1) == '\r');
        // Together with the check on LF this rules out a lone CR or LF. The bound is tested first
        // so that a CR as the last byte fails without reading past the end.
        if (c == '\r')
            QVERIFY(i + 1 < contents.size() && contents.at(i + 1) == '\n');
    }
}

void TestUProfibusGsd::headerBoxWidths() {
    const QStringList lines = gsdLines(100, 20);
    QCOMPARE(lines.at(0), QStringLiteral(";"));
    for (int i = 1; i < 21; ++i) {
        QVERIFY2(lines.at(i).size() == 85, qPrintable(lines.at(i)));
        QVERIFY2(lines.at(i).endsWith(u'*'), qPrintable(lines.at(i)));
    }
    QCOMPARE(lines.at(1),
             QStringLiteral(";*********************** Vodoror OZOREZIV Adazo ri Daziradi *************************"));
    QCOMPARE(lines.at(2), QStringLiteral(";* ") + QString(80, u'=') + QStringLiteral(" *"));
    QVERIFY(lines.at(4).startsWith(QLatin1String(";* Vendor:   ")));
    const QStringList labels = list({"Tel. : ", "FAX. : ", "eMail: "});
    for (int i = 0; i < 3; ++i)
        QVERIFY2(lines.at(8 + i).startsWith(QStringLiteral(";*           ") + labels.at(i)),
                 qPrintable(lines.at(8 + i)));
    QVERIFY(lines.at(14).startsWith(QLatin1String(";* Function:       Vodoror OZOREZIV Adazo ri Daziradi  ")));
    QVERIFY(lines.at(17).startsWith(QLatin1String(";* Order Number : RO41830  ")));
    QCOMPARE(lines.at(20), QLatin1Char(';') + QString(84, u'*'));
    QCOMPARE(lines.mid(21, 5), list({"", "", "#Profibus_DP", "", ""}));
}

void TestUProfibusGsd::sectionHeadingWidths_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    // The widths count the semicolon and differ between sections, so they are listed by title and
    // not computed.
    QTest::addRow("Prm-Text-Def-List") << "Prm-Text-Def-List" << 85;
    QTest::addRow("Ext-User-Prm-Data-Def-List") << "Ext-User-Prm-Data-Def-List" << 86;
    QTest::addRow("General DP Keywords") << "General DP Keywords" << 86;
    for (const char* title :
         {"Supported baudrates", "Slave specific values", "User-Prm-Data", "Modulstatus", "Module-Definition-List"})
        QTest::addRow("%s", title) << QString::fromLatin1(title) << 79;
}

void TestUProfibusGsd::sectionHeadingWidths() {
    QFETCH(QString, title);
    QFETCH(int, width);

    const QStringList lines = gsdLines(100, 20);
    // The closing blank keeps a title from matching a longer one that merely begins with it.
    const QString prefix = QStringLiteral(";==== ") + title + QLatin1Char(' ');
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); });
    QVERIFY(found != lines.end());
    const qsizetype at = found - lines.begin();
    const QString rule = QLatin1Char(';') + QString(width - 1, u'=');
    // The title line is filled up with equals signs to the section's width. For User-Prm-Data the
    // prefix takes 20 characters, which leaves 59 of the 79.
    QCOMPARE(lines.at(at), prefix + QString(width - prefix.size(), u'='));
    QCOMPARE(lines.at(at - 1), rule);
    QCOMPARE(lines.at(at + 1), rule);
    QCOMPARE(lines.at(at + 2), QString());
}

void TestUProfibusGsd::fileNameRule_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("used");
    // The extension is recognised in any case and kept as typed. Otherwise .gsd is appended, never
    // put in place of another extension, and only the end of the name counts.
    QTest::addRow("upper-case extension kept") << "Gateway.GSD"
                                               << "Gateway.GSD";
    QTest::addRow("no extension") << "Gateway"
                                  << "Gateway.gsd";
    QTest::addRow("other extension") << "Gateway.txt"
                                     << "Gateway.txt.gsd";
    QTest::addRow("ends in .gsd") << "a.gsd.backup.gsd"
                                  << "a.gsd.backup.gsd";
    QTest::addRow(".gsd inside only") << "a.gsd.backup"
                                      << "a.gsd.backup.gsd";
    QTest::addRow("mixed case") << "/dir/Station.GsD"
                                << "/dir/Station.GsD";
    QTest::addRow("gsd without dot") << "Stationgsd"
                                     << "Stationgsd.gsd";
}

void TestUProfibusGsd::fileNameRule() {
    QFETCH(QString, chosen);
    QFETCH(QString, used);
    QCOMPARE(gsdFileName(chosen), used);
}

void TestUProfibusGsd::byteCountsFromParameters_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");

    using ParGenFixture::document;
    QTest::addRow("both") << document(list({"Profi_NB_IN=100", "Profi_NB_OUT=20"})) << 100 << 20;
    // A leading blank, a plus sign and a $ prefix for hexadecimal are accepted, so $40 reads as
    // 64.
    QTest::addRow("integer-text rule") << document(list({"Profi_NB_IN= $40", "Profi_NB_OUT=+7"})) << 64 << 7;
    // Text that is not a number, an empty element and a missing one each give 0 for that count
    // alone, and the read still succeeds.
    QTest::addRow("not numbers") << document(list({"Profi_NB_IN=ten", "Profi_NB_OUT=10"})) << 0 << 10;
    QTest::addRow("empty") << document(list({"Profi_NB_IN=", "Profi_NB_OUT=5"})) << 0 << 5;
    QTest::addRow("missing") << document(list({"Profi_ID=3"})) << 0 << 0;
    QTest::addRow("244 both, the most allowed")
        << document(list({"Profi_NB_IN=244", "Profi_NB_OUT=244"})) << 244 << 244;
    // With an XML declaration in front, both counts are expected as 0 although the elements hold
    // 100 and 20, and the read still reports success.
    QTest::addRow("declaration first") << "<?xml version=\"1.0\"?>" +
                                              document(list({"Profi_NB_IN=100", "Profi_NB_OUT=20"}))
                                       << 0 << 0;
}

void TestUProfibusGsd::byteCountsFromParameters() {
    QFETCH(QByteArray, document);
    QFETCH(int, in);
    QFETCH(int, out);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(TestFiles::write(path, document));
    // No row expects 99, so a count that the read leaves untouched shows up.
    GSD_Byte_IN = GSD_Byte_OUT = 99;
    QVERIFY(readGsdByteCounts(path).ok());
    QCOMPARE(GSD_Byte_IN, in);
    QCOMPARE(GSD_Byte_OUT, out);
}

void TestUProfibusGsd::countsAbovePROFIBUSLimit_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("element");

    using ParGenFixture::document;
    // 245 is the first value over the limit of 244. The error must name the element at fault and
    // the limit.
    QTest::addRow("245 in") << document(list({"Profi_NB_IN=245", "Profi_NB_OUT=20"})) << "Profi_NB_IN";
    QTest::addRow("245 out") << document(list({"Profi_NB_IN=20", "Profi_NB_OUT=245"})) << "Profi_NB_OUT";
    QTest::addRow("largest integer") << document(list({"Profi_NB_IN=2147483647", "Profi_NB_OUT=1"})) << "Profi_NB_IN";
}

// A hand-edited file with an impossible count is reported instead of hanging on a huge module list.
void TestUProfibusGsd::countsAbovePROFIBUSLimit() {
    QFETCH(QByteArray, document);
    QFETCH(QString, element);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(TestFiles::write(path, document));
    const QString error = readGsdByteCounts(path).error();
    QVERIFY2(error.contains(element) && error.contains(QLatin1String("244")), qPrintable(error));
    // Both counts are expected as 0, even where only one is too large, as with 20 in and 245 out.
    QCOMPARE(GSD_Byte_IN, 0);
    QCOMPARE(GSD_Byte_OUT, 0);
}

void TestUProfibusGsd::largestCountsDoNotOverflow() {
    // This is the largest int. Rounding up by adding 63 before dividing by 64 would overflow it;
    // the second value is exactly 33554431 * 64, so it must not round up.
    QCOMPARE(gsdModuleCount(2147483647), 33554432);
    QCOMPARE(gsdModuleCount(2147483584), 33554431);
}

void TestUProfibusGsd::unreadableParameters() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    // The document breaks off inside an element. Unlike a missing or non-numeric count, this is an
    // error, and it has to name the file.
    QVERIFY(TestFiles::write(path, "<GeneralParameter><Profi_NB_IN>1"));
    const QString error = readGsdByteCounts(path).error();
    QVERIFY2(error.contains(QLatin1String("ParGen.xml")), qPrintable(error));
}

void TestUProfibusGsd::writeFailureKeepsEarlierFile() {
    QTemporaryDir dir;
    GSD_Byte_IN = 100;
    GSD_Byte_OUT = 20;
    // The parent directory does not exist, and the write is expected to fail without leaving a
    // file there.
    const QString missing = dir.filePath(QStringLiteral("missing/Gateway.gsd"));
    QVERIFY(!Write_GSD_File(missing).ok());
    QVERIFY(!QFileInfo::exists(missing));

    // A directory where the file should be: the name stays what it was.
    const QString blocked = dir.filePath(QStringLiteral("Blocked.gsd"));
    QVERIFY(QDir().mkpath(blocked));
    QVERIFY(!Write_GSD_File(blocked).ok());
    QVERIFY(QFileInfo(blocked).isDir());
}

// Supplies main with a core application only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestUProfibusGsd)
#include "tst_UProfibus_GSD.moc"
