/*
 * Checks that a General_Parameters record survives being written to XML and read back, and pins
 * the exact bytes of the file. Test functions work on one path inside a temporary directory that
 * init() renews, so no test sees another's file. sample() and SampleFile describe the same record,
 * once as fields and once as bytes, and have to be changed together. The writer is also compared
 * with Qt's DOM, which serves as the reference for escaping. The last test assigns elements by
 * name, without a file.
 */
#include "params/GeneralParameters.h"

#include "SaveFailure.h"
#include "TestFiles.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets a whole record travel in a QVariant, which the "record" test data column needs.
Q_DECLARE_METATYPE(General_Parameters)

class TestGeneralParameters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writtenFileIsExact();
    void documentIsTheDomDocument_data();
    void documentIsTheDomDocument();
    void writeThenReadGivesTheSameRecord_data();
    void writeThenReadGivesTheSameRecord();
    void missingFileGivesDefaults();
    void elementsFoundByNameInAnyOrder();
    void declarationFirstGivesAllDefaults();
    void eachMissingElementKeepsItsOwnDefault();
    void conversions_data();
    void conversions();
    void unparsableFileRaises();
    void failedSaveLeavesTheOldFileIntact();
    void setElement_data();
    void setElement();

private:
    // The file does not exist until a test writes it. Two tests look for this file name in error
    // messages, so a new name has to be changed there too.
    QString path() const { return m_dir->filePath(QStringLiteral("ParGen.xml")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Every field differs from its default, so one that is not written or not read shows up in a
// comparison. The texts are deliberately not all valid octets: text fields are stored as typed,
// with blanks, hex prefixes and markup.
General_Parameters sample() {
    General_Parameters p;
    p.Device_Type = 1;
    p.Eth_IP1 = QStringLiteral("10");
    p.Eth_IP2 = QStringLiteral("$FF");
    p.Eth_IP3 = QStringLiteral(" 12");
    p.Eth_IP4 = QStringLiteral("0x0A");
    p.Eth_SM1 = QStringLiteral("255");
    p.Eth_SM2 = QStringLiteral("254");
    p.Eth_SM3 = QStringLiteral("0");
    p.Eth_SM4 = QStringLiteral("7");
    p.Eth_GAT1 = QStringLiteral("abc");
    p.Eth_GAT2 = QStringLiteral("<&>");
    // A null QString compares equal to the empty text that comes back from an empty element.
    p.Eth_GAT3 = QString();
    p.Eth_GAT4 = QStringLiteral("ü");
    p.Eth_En_Gateway = true;
    p.Eth_PORT = QStringLiteral("502");
    p.Eth_PROTO = 1;
    p.Profi_ID = QStringLiteral("125");
    p.Profi_NB_IN = QStringLiteral("0");
    p.Profi_NB_OUT = QStringLiteral("17");
    return p;
}

// These are the bytes expected for sample(): no XML declaration, no line breaks between elements,
// and the version comment after the root. In Eth_GAT2 the lone > stays as it is while < and & are
// escaped. Profi_Baud has no counterpart in sample(), yet it is written as 10.
const QByteArray SampleFile = "<GeneralParameter>"
                              "<Device_Type>1</Device_Type>"
                              "<Eth_IP1>10</Eth_IP1><Eth_IP2>$FF</Eth_IP2><Eth_IP3> 12</Eth_IP3><Eth_IP4>0x0A</Eth_IP4>"
                              "<Eth_SM1>255</Eth_SM1><Eth_SM2>254</Eth_SM2><Eth_SM3>0</Eth_SM3><Eth_SM4>7</Eth_SM4>"
                              "<Eth_GAT1>abc</Eth_GAT1><Eth_GAT2>&lt;&amp;></Eth_GAT2><Eth_GAT3></Eth_GAT3>"
                              "<Eth_GAT4>\xC3\xBC</Eth_GAT4>"
                              "<Eth_En_Gateway>1</Eth_En_Gateway>"
                              "<Eth_PORT>502</Eth_PORT>"
                              "<Eth_PROTO>1</Eth_PROTO>"
                              "<Profi_ID>125</Profi_ID>"
                              "<Profi_Baud>10</Profi_Baud>"
                              "<Profi_NB_IN>0</Profi_NB_IN>"
                              "<Profi_NB_OUT>17</Profi_NB_OUT>"
                              "</GeneralParameter><!--SW_VERSION = 2.002-->\n";

// The document as Qt's DOM saves it, as the writer did when it built one.
QByteArray domDocument(const General_Parameters& parameters) {
    // Names and values come from parGenElements(), so this reference can reveal differences in
    // escaping and layout but not a wrong name or value. SampleFile covers those.
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("GeneralParameter"));
    document.appendChild(root);
    document.appendChild(document.createComment(QStringLiteral("SW_VERSION = 2.002")));
    for (const auto& [name, value] : parGenElements(parameters)) {
        QDomElement element = document.createElement(name);
        element.appendChild(document.createTextNode(value));
        root.appendChild(element);
    }
    // An indent of -1 keeps the DOM from putting line breaks or blanks between the elements.
    return document.toByteArray(-1);
}

} // namespace

// Qt Test calls this before each test function and again for each data row. Assigning the new
// directory destroys the previous one, which removes its files.
void TestGeneralParameters::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestGeneralParameters::writtenFileIsExact() {
    QVERIFY(Write_ParGen_File(path(), sample()).ok());
    QCOMPARE(TestFiles::read(path()), SampleFile);
}

void TestGeneralParameters::documentIsTheDomDocument_data() {
    // What a text field may hold (the command line's set and the plan take any text).
    QTest::addColumn<QString>("value");
    QTest::addRow("number") << u"502"_s;
    QTest::addRow("empty") << QString();
    QTest::addRow("markup") << u"<a & b> <!-- c -->"_s;
    QTest::addRow("quotes") << u"\"x\" 'y'"_s;
    // XML requires > to be escaped when it follows ]] in text, while a lone > may stay, so the row
    // mixes both cases.
    QTest::addRow("end of a CDATA section") << u"]]> ]> ]]]> >"_s;
    // A parser turns a raw carriage return into a line feed, so it matters how the writer puts
    // these characters.
    QTest::addRow("line ends and tabs") << u"a\r\nb\rc\nd\te"_s;
    // XML 1.0 does not allow the first two characters at all. The row asks for the same bytes as
    // the DOM gives and does not read them back.
    QTest::addRow("control characters") << QString::fromLatin1("\x01\x1f\x7f");
    // Text that looks like a reference has to be escaped again: &amp; becomes &amp;amp; in the
    // file.
    QTest::addRow("references") << u"&amp; &#60; &lt;"_s;
    QTest::addRow("non-Latin") << u"Ωü漢 \u00a0"_s;
    QTest::addRow("surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80");
    // Half a surrogate pair has no valid UTF-8 form, so both writers must replace or drop it in
    // the same way.
    QTest::addRow("lone surrogate") << QString(QChar(0xD800)) + u"x"_s;
}

void TestGeneralParameters::documentIsTheDomDocument() {
    QFETCH(QString, value);
    General_Parameters p = sample();
    p.Eth_GAT1 = value;
    // Doubling the value sets its end against its own start, so characters that depend on their
    // neighbours meet in a second combination.
    p.Profi_ID = value + value;
    QCOMPARE(parGenDocument(p), domDocument(p));
}

void TestGeneralParameters::writeThenReadGivesTheSameRecord_data() {
    QTest::addColumn<General_Parameters>("record");
    QTest::addRow("defaults") << General_Parameters();
    QTest::addRow("every field changed") << sample();
    // -1 stands for no choice in the two index fields and has to come back as -1, not as the
    // default 0.
    General_Parameters noChoice;
    noChoice.Device_Type = -1;
    noChoice.Eth_PROTO = -1;
    QTest::addRow("no entry chosen") << noChoice;
}

void TestGeneralParameters::writeThenReadGivesTheSameRecord() {
    QFETCH(General_Parameters, record);
    QVERIFY(Write_ParGen_File(path(), record).ok());
    QVERIFY(Read_ParGen_File(path()) == record);
    // The texts of the saved file are those the record gives without it, element by element.
    const Result<StoredParGen> stored = StoredParGen::read(path());
    // QVERIFY leaves the function on failure, so stored is not dereferenced below unless the read
    // succeeded.
    QVERIFY(stored);
    const StoredParGen inMemory = asStoredParGen(record);
    QVERIFY(inMemory.exists());
    // Relies on the elements being numbered from 0 to ParGenElementCount - 1.
    for (int i = 0; i < ParGenElementCount; ++i)
        QCOMPARE(inMemory.text(ParGenElement(i)), stored->text(ParGenElement(i)));
    QVERIFY(fromStoredParGen(inMemory) == record);
}

// A missing file is not an error, and reading must not create it.
void TestGeneralParameters::missingFileGivesDefaults() {
    QVERIFY(Read_ParGen_File(path()) == General_Parameters());
    QVERIFY(!QFile::exists(path()));
}

// The root's name and unknown elements are ignored. Of the two Eth_IP1 elements the first wins,
// giving 10 and not 99. The stored baud of 3 makes no difference to the record, and a self-closed
// Eth_GAT3 reads as empty text.
void TestGeneralParameters::elementsFoundByNameInAnyOrder() {
    QByteArray shuffled = "<Anything><Extra>x</Extra>"
                          "<Profi_NB_OUT>17</Profi_NB_OUT><Profi_NB_IN>0</Profi_NB_IN><Profi_Baud>3</Profi_Baud>"
                          "<Profi_ID>125</Profi_ID><Eth_PROTO>1</Eth_PROTO><Eth_PORT>502</Eth_PORT>"
                          "<Eth_En_Gateway>1</Eth_En_Gateway>"
                          "<Eth_GAT4>\xC3\xBC</Eth_GAT4><Eth_GAT3/><Eth_GAT2>&lt;&amp;&gt;</Eth_GAT2>"
                          "<Eth_GAT1>abc</Eth_GAT1><Eth_SM4>7</Eth_SM4><Eth_SM3>0</Eth_SM3><Eth_SM2>254</Eth_SM2>"
                          "<Eth_SM1>255</Eth_SM1><Eth_IP4>0x0A</Eth_IP4><Eth_IP3> 12</Eth_IP3><Eth_IP2>$FF</Eth_IP2>"
                          "<Eth_IP1>10</Eth_IP1><Eth_IP1>99</Eth_IP1><Device_Type>1</Device_Type></Anything>";
    QVERIFY(TestFiles::write(path(), shuffled));
    QVERIFY(Read_ParGen_File(path()) == sample());
}

// Anything in front of the root element, be it a declaration or a comment, makes the reader return
// the defaults with success, although the elements behind it are well formed.
void TestGeneralParameters::declarationFirstGivesAllDefaults() {
    QByteArray withDeclaration = SampleFile;
    withDeclaration.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    QVERIFY(TestFiles::write(path(), withDeclaration));
    const General_Parameters p = Read_ParGen_File(path()).value();
    QVERIFY(p == General_Parameters());
    // The defaults are spelled out here, joined without separators, because a comparison with
    // General_Parameters() would follow any change to them unnoticed.
    QCOMPARE(p.Eth_IP1 + p.Eth_IP2 + p.Eth_IP3 + p.Eth_IP4, QStringLiteral("19216805"));
    QCOMPARE(p.Eth_SM4 + p.Eth_GAT4 + p.Eth_PORT + p.Profi_ID + p.Profi_NB_IN + p.Profi_NB_OUT,
             QStringLiteral("01100011244244"));
    QCOMPARE(p.Device_Type, 0);
    QCOMPARE(p.Eth_PROTO, 0);
    QVERIFY(!p.Eth_En_Gateway);

    QVERIFY(TestFiles::write(path(), QByteArray("<!--SW_VERSION = 2.002-->") + SampleFile));
    QVERIFY(Read_ParGen_File(path()) == General_Parameters());
}

// An element that is present but empty gives empty text. An absent one leaves its field at the
// default.
void TestGeneralParameters::eachMissingElementKeepsItsOwnDefault() {
    QVERIFY(TestFiles::write(path(), "<GeneralParameter><Eth_IP1></Eth_IP1><Profi_ID>9</Profi_ID></GeneralParameter>"));
    General_Parameters expected;
    expected.Eth_IP1 = QString();
    expected.Profi_ID = QStringLiteral("9");
    QVERIFY(Read_ParGen_File(path()) == expected);
}

// Reading checks no ranges, so 7 and -1 are kept. A number may have a leading blank or a hex
// prefix ($1 and x1 both give 1), but a trailing blank makes it unreadable and yields 0. The
// gateway is on just for the exact text 1, so " 1" leaves it off.
void TestGeneralParameters::conversions_data() {
    QTest::addColumn<QByteArray>("deviceType");
    QTest::addColumn<QByteArray>("gateway");
    QTest::addColumn<QByteArray>("proto");
    QTest::addColumn<int>("expectedDevice");
    QTest::addColumn<bool>("expectedGateway");
    QTest::addColumn<int>("expectedProto");

    QTest::addRow("plain") << QByteArray("1") << QByteArray("1") << QByteArray("1") << 1 << true << 1;
    QTest::addRow("out of range kept") << QByteArray("7") << QByteArray("0") << QByteArray("-1") << 7 << false << -1;
    QTest::addRow("not numbers") << QByteArray("one") << QByteArray("yes") << QByteArray("UDP") << 0 << false << 0;
    QTest::addRow("empty") << QByteArray("") << QByteArray("") << QByteArray("") << 0 << false << 0;
    QTest::addRow("blanks") << QByteArray(" 1") << QByteArray(" 1") << QByteArray("1 ") << 1 << false << 0;
    QTest::addRow("true is not set") << QByteArray("$1") << QByteArray("true") << QByteArray("x1") << 1 << false << 1;
}

void TestGeneralParameters::conversions() {
    QFETCH(QByteArray, deviceType);
    QFETCH(QByteArray, gateway);
    QFETCH(QByteArray, proto);
    QFETCH(int, expectedDevice);
    QFETCH(bool, expectedGateway);
    QFETCH(int, expectedProto);

    QVERIFY(TestFiles::write(path(), "<GeneralParameter><Device_Type>" + deviceType + "</Device_Type><Eth_En_Gateway>" +
                                         gateway + "</Eth_En_Gateway><Eth_PROTO>" + proto +
                                         "</Eth_PROTO></GeneralParameter>"));
    const General_Parameters p = Read_ParGen_File(path()).value();
    QCOMPARE(p.Device_Type, expectedDevice);
    QCOMPARE(p.Eth_En_Gateway, expectedGateway);
    QCOMPARE(p.Eth_PROTO, expectedProto);
}

// Unlike a missing file, one with mismatched tags is an error, and the message has to name the
// file.
void TestGeneralParameters::unparsableFileRaises() {
    QVERIFY(TestFiles::write(path(), "<GeneralParameter><Eth_IP1>1</GeneralParameter>"));
    const Result<General_Parameters> read = Read_ParGen_File(path());
    QVERIFY(!read);
    QVERIFY(read.error().contains(QLatin1String("ParGen.xml")));
}

void TestGeneralParameters::failedSaveLeavesTheOldFileIntact() {
    QVERIFY(Write_ParGen_File(path(), General_Parameters()).ok());
    const QByteArray before = TestFiles::read(path());
    // Declared outside the block so that the message is still there for the checks after it.
    QString text;
    {
        FAIL_SAVES_IN(failure, m_dir->path());
        const Result<void> saved = Write_ParGen_File(path(), sample());
        QVERIFY(!saved);
        text = saved.error();
    }
    QVERIFY(text.contains(QLatin1String("ParGen.xml")));
    QCOMPARE(TestFiles::read(path()), before);
    // Hidden files are listed as well, so a temporary file left behind by the failed save would be
    // noticed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ParGen.xml")});
}

// A refused assignment is expected to show the default. An empty shownAfter means that the name
// has no line to look for.
void TestGeneralParameters::setElement_data() {
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shownAfter"); // the element's line after the assignment

    QTest::addRow("text as typed") << "Eth_IP1= 12" << true << "Eth_IP1= 12";
    QTest::addRow("text not a number") << "Eth_GAT3=abc" << true << "Eth_GAT3=abc";
    QTest::addRow("empty text") << "Profi_ID=" << true << "Profi_ID=";
    QTest::addRow("device index") << "Device_Type=1" << true << "Device_Type=1";
    QTest::addRow("device no entry") << "Device_Type=2" << false << "Device_Type=0";
    QTest::addRow("protocol index") << "Eth_PROTO=1" << true << "Eth_PROTO=1";
    QTest::addRow("protocol by name") << "Eth_PROTO=UDP" << false << "Eth_PROTO=0";
    QTest::addRow("gateway on") << "Eth_En_Gateway=1" << true << "Eth_En_Gateway=1";
    QTest::addRow("gateway true") << "Eth_En_Gateway=true" << false << "Eth_En_Gateway=0";
    // The baud rate can be assigned, but 10 is the one value shown as accepted; 9 is refused and
    // the line still reads 10.
    QTest::addRow("baud fixed") << "Profi_Baud=10" << true << "Profi_Baud=10";
    QTest::addRow("baud other") << "Profi_Baud=9" << false << "Profi_Baud=10";
    QTest::addRow("unknown") << "Eth_IP5=1" << false << "";
    QTest::addRow("case matters") << "eth_ip1=1" << false << "";
}

void TestGeneralParameters::setElement() {
    QFETCH(QString, assignment);
    QFETCH(bool, accepted);
    QFETCH(QString, shownAfter);

    General_Parameters p;
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    // Splits at the first equals sign and keeps blanks, so "Eth_IP1= 12" assigns " 12". An empty
    // result means the assignment was accepted.
    const QString problem = setParGenElement(p, assignment.left(equals), assignment.mid(equals + 1));
    QCOMPARE(problem.isEmpty(), accepted);
    // A refused assignment must leave the whole record untouched, not just the named field.
    if (!accepted)
        QVERIFY(p == General_Parameters());
    if (!shownAfter.isEmpty()) {
        QStringList lines;
        for (const auto& [name, value] : parGenElements(p))
            lines.append(name + QLatin1Char('=') + value);
        QVERIFY2(lines.contains(shownAfter), qPrintable(lines.join(QLatin1Char(' '))));
    }
}

QTEST_GUILESS_MAIN(TestGeneralParameters)
#include "tst_GeneralParameters.moc"
