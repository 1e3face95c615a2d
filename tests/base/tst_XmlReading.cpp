/*
 * Feeds small documents to XmlReading and compares what it returns or refuses with literals, with
 * the answer of DomAgreement or with a time limit. Qt Test runs a slot whose name ends in _data
 * first and then calls the slot of the same name without the ending once per row; the columns are
 * fetched under the names given there. The class has no fields and each test parses its own
 * document, so no test depends on another. The bounds of 32 levels and 256 attributes are tested
 * on both sides of the edge.
 */
#include "DomAgreement.h"
#include "base/BoundedRead.h"
#include "base/XmlReading.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Well under a second; a sanitizer build runs many times slower, and wine, which runs the tests of the
// Windows build, is slower at files.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 TimeLimitMs = 15000;
#elif defined(Q_OS_WIN)
constexpr qint64 TimeLimitMs = 3000;
#else
// The limit is used in hostileDocumentsEndQuickly and covers one parse and at most one lookup, not
// the building of the document.
constexpr qint64 TimeLimitMs = 1000;
#endif

} // namespace

class TestXmlReading : public QObject {
    Q_OBJECT
private slots:
    void readsByPosition_data();
    void readsByPosition();
    void notWellFormed();
    void firstChildOfThatName();
    void countsChildrenAndTellsNames();
    void agreesWithTheDom_data();
    void agreesWithTheDom();
    void hostileDocumentsEndQuickly_data();
    void hostileDocumentsEndQuickly();
    void attributesBounded_data();
    void attributesBounded();
};

void TestXmlReading::readsByPosition_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected"); // "-" when the value is missing

    // The path the test asks for is b, then c. The root's name is no part of it, which is why the
    // next row gives the same answer with another root.
    QTest::addRow("plain") << QByteArray("<a><b><c>v</c></b></a>") << "v";
    QTest::addRow("root of any name") << QByteArray("<other><b><c>v</c></b></other>") << "v";
    // This document is well-formed and is parsed, yet the lookup finds nothing: whatever stands
    // ahead of the root counts as a position. A reader that skipped declarations, comments or
    // instructions would break this row and the next three.
    QTest::addRow("declaration first") << QByteArray("<?xml version=\"1.0\"?><a><b><c>v</c></b></a>") << "-";
    QTest::addRow("declaration after BOM")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a><b><c>v</c></b></a>") << "-";
    QTest::addRow("comment first") << QByteArray("<!-- note --><a><b><c>v</c></b></a>") << "-";
    QTest::addRow("processing instruction first") << QByteArray("<?style x?><a><b><c>v</c></b></a>") << "-";
    QTest::addRow("group missing") << QByteArray("<a><x><c>v</c></x></a>") << "-";
    QTest::addRow("value missing") << QByteArray("<a><b><x>v</x></b></a>") << "-";
    // An element that exists but is empty gives an empty string, which is distinct from the "-" of
    // a missing one.
    QTest::addRow("empty value") << QByteArray("<a><b><c/></b></a>") << "";
    QTest::addRow("names are case-sensitive") << QByteArray("<a><B><c>v</c></B></a>") << "-";
    QTest::addRow("entities") << QByteArray("<a><b><c>&lt;1&amp;2&gt;</c></b></a>") << "<1&2>";
    // The text is gathered from all levels below c in document order: 1, then the 2 inside d, then
    // 3.
    QTest::addRow("text of everything inside") << QByteArray("<a><b><c>1<d>2</d>3</c></b></a>") << "123";
    // The elements a, b and c are three levels and the 29 d inside them make 32, the deepest
    // nesting accepted. The row "33 levels" further down is the other side of this edge.
    QTest::addRow("32 levels are read") << (QByteArray("<a><b><c>") + QByteArray("<d>").repeated(29) + "v" +
                                            QByteArray("</d>").repeated(29) + "</c></b></a>")
                                        << "v";
}

void TestXmlReading::readsByPosition() {
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);

    const auto xml = XmlReading::fromBytes(document);
    // Each row has to parse, also those that expect "-", so a missing value comes from the lookup
    // and not from a refused document.
    QVERIFY(xml);
    const std::optional<QString> value = xml->text({QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(value.value_or(QStringLiteral("-")), expected);
}

void TestXmlReading::notWellFormed() {
    // The closing tag of a arrives while b is still open.
    const Result<XmlReading> broken = XmlReading::fromBytes("<a><b></a>");
    QVERIFY(!broken);
    QVERIFY(!broken.error().isEmpty());
    const Result<XmlReading> missing =
        XmlReading::loadFile(QStringLiteral("/nonexistent/file.xml"), ReadLimit::XmlFile);
    QVERIFY(!missing);
    QVERIFY(missing.error().contains(QLatin1String("file.xml")));

    // A file that opens but does not parse takes another path than the absent one above: its
    // message has to name the file and give the parser's reason.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("<a><b>") == 6);
    // Closing writes out what QFile has buffered; without it loadFile could find an empty file and
    // fail for another reason.
    file.close();
    const Result<XmlReading> unclosed = XmlReading::loadFile(path, ReadLimit::XmlFile);
    QVERIFY(!unclosed);
    // The start alone is compared, because the parser's reason follows it. The path is shown with
    // the platform's separators, so the expected text is converted in the same way.
    QVERIFY2(unclosed.error().startsWith(
                 QStringLiteral("\"%1\" is not a valid XML file: ").arg(QDir::toNativeSeparators(path))),
             qPrintable(unclosed.error()));
}

void TestXmlReading::firstChildOfThatName() {
    const auto xml = XmlReading::fromBytes("<r><v>1</v><w>2</w><v>3</v></r>");
    QVERIFY(xml);
    // Two children are named v, and the first in document order is the one that counts: 1, not 3.
    QCOMPARE(XmlReading::childText(xml->root(), QStringLiteral("v")), QStringLiteral("1"));
    QCOMPARE(XmlReading::childText(xml->root(), QStringLiteral("w")), QStringLiteral("2"));
    // A name that no child has gives a result that tests false.
    QVERIFY(!XmlReading::childText(xml->root(), QStringLiteral("z")));
}

void TestXmlReading::countsChildrenAndTellsNames() {
    // Only direct children count: the nested v and the v of the sibling do not.
    const auto xml = XmlReading::fromBytes("<r><v>1</v><w><v>2</v></w><v/><x/></r>");
    QVERIFY(xml);
    const XmlReading::Node root = xml->root();
    // Counted are the v holding 1 and the empty v; the one inside w would make it 3.
    QCOMPARE(XmlReading::childCount(root, QStringLiteral("v")), 2);
    QCOMPARE(XmlReading::childCount(root, QStringLiteral("w")), 1);
    // The node itself is not among its own children, although its name matches.
    QCOMPARE(XmlReading::childCount(root, QStringLiteral("r")), 0);
    QCOMPARE(XmlReading::childCount(root, QStringLiteral("absent")), 0);
    QCOMPARE(XmlReading::childCount(XmlReading::childElement(root, QStringLiteral("x")), QStringLiteral("v")), 0);
    // A default-constructed node stands for no element: it has no children and, as checked at the
    // end, no name. Callers may thus pass on the result of a failed childElement without a test of
    // their own.
    QCOMPARE(XmlReading::childCount(XmlReading::Node(), QStringLiteral("v")), 0);

    QVERIFY(XmlReading::hasName(root, QStringLiteral("r")));
    QVERIFY(!XmlReading::hasName(root, QStringLiteral("v")));
    QVERIFY(!XmlReading::hasName(root, QStringLiteral("absent")));
    QVERIFY(XmlReading::hasName(XmlReading::childElement(root, QStringLiteral("w")), QStringLiteral("w")));
    QVERIFY(!XmlReading::hasName(XmlReading::Node(), QStringLiteral("r")));
}

// Documents of every construct XML allows: the reader must read them exactly as the DOM did.
void TestXmlReading::agreesWithTheDom_data() {
    QTest::addColumn<QByteArray>("document");

    // There is no column for an expected result, since the DOM's answer is the expectation. That
    // is why documents that are not well-formed, such as the ones with two roots or an unclosed
    // element, can stand here beside valid ones.
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("only a comment") << QByteArray("<!-- x -->");
    QTest::addRow("blank text between elements") << QByteArray("<r>\n  <v>1</v>\n  <w> </w>\n</r>");
    QTest::addRow("blanks around text") << QByteArray("<r><v>  1 </v></r>");
    QTest::addRow("CDATA") << QByteArray("<r><v><![CDATA[<1&2>]]></v><w><![CDATA[  ]]></w></r>");
    QTest::addRow("CDATA next to text") << QByteArray("<r><v>a<![CDATA[b]]>c</v></r>");
    QTest::addRow("comments and instructions inside") << QByteArray("<r><v>1<!--c-->2<?p q?>3</v></r>");
    QTest::addRow("mixed content") << QByteArray("<r>x<v>1<i>2</i>3</v>y<v>4</v></r>");
    QTest::addRow("attributes") << QByteArray("<r a=\"1\"><v b='2'>3</v></r>");
    // Decimal and hexadecimal references give A and B; the third lies beyond U+FFFF and takes two
    // UTF-16 units in a QString.
    QTest::addRow("character references") << QByteArray("<r><v>&#65;&#x42;&#x10000;</v></r>");
    QTest::addRow("document type first") << QByteArray("<!DOCTYPE r><r><v>1</v></r>");
    QTest::addRow("internal entity") << QByteArray("<!DOCTYPE r [<!ENTITY e \"ent\">]><r><v>&e;</v></r>");
    QTest::addRow("undeclared entity") << QByteArray("<r><v>&e;</v></r>");
    QTest::addRow("prefixes") << QByteArray("<p:r xmlns:p=\"u\"><p:v>1</p:v><v>2</v></p:r>");
    QTest::addRow("undeclared prefix") << QByteArray("<r><q:v>1</q:v></r>");
    QTest::addRow("trailing comment") << QByteArray("<r><v>1</v></r><!-- SW -->\n");
    QTest::addRow("two roots") << QByteArray("<r/><s/>");
    QTest::addRow("text after the root") << QByteArray("<r/>x");
    // XML has a parser turn both \r\n and a lone \r into \n, so the text to agree on is a, b and c
    // on three lines.
    QTest::addRow("carriage returns") << QByteArray("<r><v>a\r\nb\rc</v></r>");
    QTest::addRow("UTF-16 with BOM") << QByteArray("\xFF\xFE<\0r\0>\0<\0v\0>\0"
                                                   "1\0<\0/\0v\0>\0<\0/\0r\0>\0",
                                                   30);
    // The single byte E9 is a letter in ISO-8859-1 but no complete character in UTF-8, so the row
    // depends on the declared encoding being honoured.
    QTest::addRow("Latin-1 declared") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><v>\xE9</v></r>");
    // C3 opens a two-byte sequence, and the bracket after it cannot be its second byte.
    QTest::addRow("invalid UTF-8") << QByteArray("<r><v>\xC3(</v></r>");
    QTest::addRow("unclosed") << QByteArray("<r><v>1</v>");
    QTest::addRow("leading blanks") << QByteArray("  \n<r><v>1</v></r>");
    QTest::addRow("settings file") << QByteArray(
        "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj><lastipadd>"
        "<ipaddress>192.168.2.205</ipaddress></lastipadd><lastlang><language>Deutsch</language>"
        "</lastlang></Conf_Settings>");
}

void TestXmlReading::agreesWithTheDom() {
    QFETCH(QByteArray, document);
    QString difference;
    // The comparison describes a mismatch in the string passed by pointer, which then becomes the
    // failure message.
    QVERIFY2(DomAgreement::agrees(document, &difference), qPrintable(difference));
}

// Files of a megabyte or more that once took minutes or all memory: each ends in well under a second.
void TestXmlReading::hostileDocumentsEndQuickly_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("refusal"); // part of the refusal's text

    const QString nesting = QStringLiteral("nested deeper than 32 levels");
    // This is 149796. The siblings below take eight bytes each, so that row comes to 1198368 bytes
    // plus the tags of the root.
    const int count = 1024 * 1024 / 7;
    QTest::addRow("deep nesting") << QByteArray("<a>").repeated(count) << false << nesting;
    QTest::addRow("deep nesting closed") << QByteArray("<a>").repeated(count / 2) +
                                                QByteArray("</a>").repeated(count / 2)
                                         << false << nesting;
    // One level more than the deepest document that readsByPosition accepts; it is tiny, so the
    // depth and not the size causes the refusal.
    QTest::addRow("33 levels") << QByteArray("<a>").repeated(33) + QByteArray("</a>").repeated(33) << false << nesting;
    QTest::addRow("many siblings") << "<r>" + QByteArray("<v>1</v>").repeated(count) + "</r>" << true << QString();
    // About 50,000 elements, each with a name of its own, try whatever the reader does per
    // distinct name. The function is called on the spot, so the bytes are built with the table and
    // not while the timer runs.
    QTest::addRow("many names") << [count] {
        QByteArray bytes = "<r>";
        for (int i = 0; i < count / 3; ++i)
            bytes += "<v" + QByteArray::number(i) + "/>";
        return bytes + "</r>";
    }() << true << QString();
    QTest::addRow("long text") << "<r><v>" + QByteArray(qsizetype{1024} * 1024, 'x') + "</v></r>" << true << QString();
    QTest::addRow("50,000 attributes") << [] {
        QByteArray bytes = "<r><v";
        for (int i = 0; i < 50000; ++i)
            bytes += " a" + QByteArray::number(i) + "=\"1\"";
        return bytes + "/></r>";
    }() << false << QStringLiteral("an element with more than 256 attributes (line 1)");
}

void TestXmlReading::hostileDocumentsEndQuickly() {
    QFETCH(QByteArray, document);
    QFETCH(bool, accepted);
    QFETCH(QString, refusal);

    QElapsedTimer timer;
    // Started after the row has been fetched, so that copying a large document does not count.
    timer.start();
    const Result<XmlReading> xml = XmlReading::fromBytes(document);
    QCOMPARE(xml.ok(), accepted);
    // The comparison above leaves the test on a mismatch, so the branch taken here is the one the
    // row expects. No row contains an element named "missing": the lookup cannot stop early at a
    // match and has to pass all children of the root, which is the slow case for many siblings.
    if (xml)
        QVERIFY(!XmlReading::childText(xml->root(), QStringLiteral("missing")));
    else
        QVERIFY2(xml.error().contains(refusal), qPrintable(xml.error()));
    QVERIFY2(timer.elapsed() < TimeLimitMs, qPrintable(QString::number(timer.elapsed())));
}

namespace {

// For a count of 2 this gives " a0='0' a1='1'". The leading blank lets it be appended directly to
// "<r". The names differ because a repeated attribute is not well-formed and would be refused for
// that reason instead.
QByteArray attributes(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += " a" + QByteArray::number(i) + "='" + QByteArray::number(i) + "'";
    return bytes;
}

// Writes the little-endian byte order mark and then each byte followed by a zero byte: "<r"
// becomes FF FE 3C 00 72 00. This holds for Latin-1 alone, where the byte equals the code point.
QByteArray utf16(const QByteArray& latin1) {
    QByteArray bytes("\xFF\xFE");
    for (const char c : latin1)
        bytes += QByteArray(1, c) + QByteArray(1, '\0');
    return bytes;
}

} // namespace

// Only the attributes of one element count, wherever an equals sign stands otherwise.
void TestXmlReading::attributesBounded_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("line"); // of the element refused; 0 when the document is read

    // With 300 signs each run is longer than the limit of 256, so a reader that merely counted
    // equals signs would refuse the row "equals signs elsewhere".
    const QByteArray equals = QByteArray("=").repeated(300);
    // Two elements with 256 each make 512 in the document, and it is still read: the count starts
    // again with each element.
    QTest::addRow("256 attributes") << "<r" + attributes(256) + "><v" + attributes(256) + "/></r>" << 0;
    QTest::addRow("257 attributes") << "<r" + attributes(257) + "/>" << 1;
    QTest::addRow("257 on the third line") << "<r>\n<v/>\n<v" + attributes(257) + "/></r>" << 3;
    QTest::addRow("equals signs elsewhere")
        << "<!DOCTYPE r [<!ENTITY e \"" + equals + "\">]><?p " + equals + "?><r a=\"" + equals + "\"><!--" + equals +
               "--><![CDATA[" + equals + "]]>" + equals + "<v b='" + equals + "'/></r>"
        << 0;
    // The bound and the line number have to hold in two-byte text as well, where a zero byte
    // follows each sign.
    QTest::addRow("UTF-16, 257 attributes") << utf16("<r" + attributes(257) + "/>") << 1;
    QTest::addRow("UTF-16, 256 attributes") << utf16("<r" + attributes(256) + "/>") << 0;
}

void TestXmlReading::attributesBounded() {
    QFETCH(QByteArray, document);
    QFETCH(int, line);
    const Result<XmlReading> xml = XmlReading::fromBytes(document);
    // Lines count from 1, which leaves 0 free to mean that the document is accepted.
    if (line == 0) {
        QVERIFY2(xml, qPrintable(xml.error()));
    } else {
        QVERIFY(!xml);
        // The whole text is compared, so a refusal for another reason or on another line fails the
        // row.
        QCOMPARE(xml.error(), QStringLiteral("an element with more than 256 attributes (line %1)").arg(line));
    }
}

// The tests run without an application object. The moc file is included here because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestXmlReading)
#include "tst_XmlReading.moc"
