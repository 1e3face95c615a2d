/*
 * Checks that values are found by the names of the elements leading to them below the root,
 * whatever the root is called. A table runs one lookup, b then c, over many small documents and
 * tells a missing value from an empty one. The other tests cover input that cannot be read and
 * children that share a name.
 */
#include "common/XmlReading.h"

#include <QTest>

class TestXmlReading : public QObject {
    Q_OBJECT
private slots:
    void readsByPosition_data();
    void readsByPosition();
    void notWellFormed();
    void firstChildOfThatName();
};

void TestXmlReading::readsByPosition_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected"); // "-" when the value is missing

    QTest::addRow("plain") << QByteArray("<a><b><c>v</c></b></a>") << "v";
    QTest::addRow("root of any name") << QByteArray("<other><b><c>v</c></b></other>") << "v";
    // The document is well-formed, yet nothing is found: the root must be the very first thing in
    // it. The comment and the processing instruction below have the same effect.
    QTest::addRow("declaration first") << QByteArray("<?xml version=\"1.0\"?><a><b><c>v</c></b></a>") << "-";
    QTest::addRow("declaration after BOM")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a><b><c>v</c></b></a>") << "-";
    QTest::addRow("comment first") << QByteArray("<!-- note --><a><b><c>v</c></b></a>") << "-";
    QTest::addRow("processing instruction first") << QByteArray("<?style x?><a><b><c>v</c></b></a>") << "-";
    QTest::addRow("group missing") << QByteArray("<a><x><c>v</c></x></a>") << "-";
    QTest::addRow("value missing") << QByteArray("<a><b><x>v</x></b></a>") << "-";
    // An element without content gives an empty string, not a missing value.
    QTest::addRow("empty value") << QByteArray("<a><b><c/></b></a>") << "";
    QTest::addRow("names are case-sensitive") << QByteArray("<a><B><c>v</c></B></a>") << "-";
    QTest::addRow("entities") << QByteArray("<a><b><c>&lt;1&amp;2&gt;</c></b></a>") << "<1&2>";
}

void TestXmlReading::readsByPosition() {
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);

    const auto xml = XmlReading::fromBytes(document);
    // Parsing must succeed in every row, so "-" always means a failed lookup and not a broken
    // document.
    QVERIFY(xml);
    const std::optional<QString> value = xml->text({QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(value.value_or(QStringLiteral("-")), expected);
}

void TestXmlReading::notWellFormed() {
    QString error;
    QVERIFY(!XmlReading::fromBytes("<a><b></a>", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!XmlReading::loadFile(QStringLiteral("/nonexistent/file.xml"), &error));
    // The same string still held the parser's message, so finding the file's name shows that it
    // was replaced.
    QVERIFY(error.contains(QLatin1String("file.xml")));
}

void TestXmlReading::firstChildOfThatName() {
    const auto xml = XmlReading::fromBytes("<r><v>1</v><w>2</w><v>3</v></r>");
    QVERIFY(xml);
    // Two children are called v; the first, 1, is taken and the later 3 ignored.
    QCOMPARE(XmlReading::childText(xml->root(), QStringLiteral("v")), QStringLiteral("1"));
    QCOMPARE(XmlReading::childText(xml->root(), QStringLiteral("w")), QStringLiteral("2"));
    QVERIFY(!XmlReading::childText(xml->root(), QStringLiteral("z")));
}

QTEST_APPLESS_MAIN(TestXmlReading)
#include "tst_XmlReading.moc"
