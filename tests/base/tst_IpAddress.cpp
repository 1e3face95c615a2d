/*
 * Holds two readers of dotted addresses to their tables. Valid_IP is the lenient one: it takes
 * blanks, signs and hex in a part, and hands the four parts back as text even when it refuses the
 * address. parseIPv4 is the strict one: it refuses those forms and returns the address as one
 * 32-bit number. The tables show where the two rules part, so a change to one reader should leave
 * the rows of the other alone.
 */
#include "base/IpAddress.h"

#include <QTest>

class tst_IpAddress : public QObject {
    Q_OBJECT
private slots:
    void validIp_data();
    void validIp();
    void strictAddress_data();
    void strictAddress();
};

void tst_IpAddress::validIp_data() {
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("parts"); // what the four outputs hold afterwards

    // A mark that no address contains: an output that still holds it afterwards was not written by
    // Valid_IP.
    const QString u = QStringLiteral("untouched");
    auto parts = [](const QString& a, const QString& b, const QString& c, const QString& d) {
        return QStringList{a, b, c, d};
    };
    QTest::addRow("plain") << QStringLiteral("192.168.0.5") << true
                           << parts(QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                                    QStringLiteral("5"));
    QTest::addRow("blanks around parts") << QStringLiteral(" 10 . 0 . 0 . 1 ") << true
                                         << parts(QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                                                  QStringLiteral("1"));
    QTest::addRow("bounds") << QStringLiteral("0.0.0.255") << true
                            << parts(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                     QStringLiteral("255"));
    // The parts count as 255, 1, 16 and 0, all within 0 to 255. The outputs keep the text as
    // written, so "$FF" does not come back as "255".
    QTest::addRow("integer-text rule: hex and sign")
        << QStringLiteral("$FF.+1.0x10.-0") << true
        << parts(QStringLiteral("$FF"), QStringLiteral("+1"), QStringLiteral("0x10"), QStringLiteral("-0"));
    // A part is stored once the dot after it is found. Two dots give the first two outputs, and
    // the "0" after the last dot is dropped, not stored as the third.
    QTest::addRow("two dots") << QStringLiteral("192.168.0") << false
                              << parts(QStringLiteral("192"), QStringLiteral("168"), u, u);
    QTest::addRow("one dot") << QStringLiteral("192.168") << false << parts(QStringLiteral("192"), u, u, u);
    QTest::addRow("no dot") << QStringLiteral("localhost") << false << parts(u, u, u, u);
    QTest::addRow("four dots: the rest is the fourth part")
        << QStringLiteral("192.168.0.5.7") << false
        << parts(QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("5.7"));
    // The range is no reason to hold parts back: 300 is stored like the rest, so filled outputs do
    // not mean that the address is valid.
    QTest::addRow("over 255") << QStringLiteral("300.1.1.1") << false
                              << parts(QStringLiteral("300"), QStringLiteral("1"), QStringLiteral("1"),
                                       QStringLiteral("1"));
    QTest::addRow("negative") << QStringLiteral("-1.0.0.0") << false
                              << parts(QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("0"),
                                       QStringLiteral("0"));
    // The empty second part is stored as an empty text, which replaces the mark. QString compares
    // null and empty as equal, so the row does not settle which of the two it is.
    QTest::addRow("empty part") << QStringLiteral("1..2.3") << false
                                << parts(QStringLiteral("1"), QString(), QStringLiteral("2"), QStringLiteral("3"));
    QTest::addRow("letters") << QStringLiteral("a.b.c.d") << false
                             << parts(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                      QStringLiteral("d"));
    QTest::addRow("empty") << QString() << false << parts(u, u, u, u);
}

void tst_IpAddress::validIp() {
    QFETCH(QString, ip);
    QFETCH(bool, valid);
    QFETCH(QStringList, parts);
    QString ip1 = QStringLiteral("untouched"), ip2 = ip1, ip3 = ip1, ip4 = ip1;
    QCOMPARE(Valid_IP(ip, ip1, ip2, ip3, ip4), valid);
    // Compared after a refusal too, since the outputs are part of what Valid_IP promises.
    QCOMPARE(QStringList({ip1, ip2, ip3, ip4}), parts);
}

void tst_IpAddress::strictAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("address");
    // The first part lands in the highest byte: 127 is 0x7F and the final 1 is the lowest byte.
    QTest::addRow("loopback") << QStringLiteral("127.0.0.1") << true << quint32(0x7F000001);
    QTest::addRow("bounds") << QStringLiteral("255.0.0.0") << true << quint32(0xFF000000);
    QTest::addRow("256") << QStringLiteral("256.0.0.1") << false << quint32(0);
    // 01 would be 1 in decimal, but a part with a leading zero is refused, as some address parsers
    // read it as octal.
    QTest::addRow("leading zero") << QStringLiteral("127.0.0.01") << false << quint32(0);
    QTest::addRow("blank") << QStringLiteral("127.0.0. 1") << false << quint32(0);
    QTest::addRow("sign") << QStringLiteral("+127.0.0.1") << false << quint32(0);
    QTest::addRow("hex") << QStringLiteral("0x7f.0.0.1") << false << quint32(0);
    QTest::addRow("three parts") << QStringLiteral("127.0.1") << false << quint32(0);
    QTest::addRow("five parts") << QStringLiteral("127.0.0.1.1") << false << quint32(0);
    QTest::addRow("empty part") << QStringLiteral("127..0.1") << false << quint32(0);
    QTest::addRow("name") << QStringLiteral("localhost") << false << quint32(0);
    QTest::addRow("option-like") << QStringLiteral("-1.0.0.0") << false << quint32(0);
    // The two bytes are the UTF-8 form of U+0661, a digit to Unicode but not one of 0 to 9.
    QTest::addRow("arabic-indic digits") << QString::fromUtf8("\xd9\xa1.0.0.1") << false << quint32(0);
}

void tst_IpAddress::strictAddress() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, address);
    const std::optional<quint32> parsed = parseIPv4(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, address);
}

QTEST_APPLESS_MAIN(tst_IpAddress)
#include "tst_IpAddress.moc"
