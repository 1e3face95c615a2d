/*
 * Holds parseIntText and intTextOr to one table of texts. Each row names a text, whether it reads
 * as an int and its value, and parse checks both functions against that row. This keeps the
 * optional result and the fallback result in step, up to the limits of a 32-bit int.
 */
#include "base/IntText.h"

#include <QTest>

class TestIntText : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: parse_data fills the table, then parse runs once for each
    // row.
    void parse_data();
    void parse();
};

void TestIntText::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<int>("value");

    QTest::addRow("decimal") << "12" << true << 12;
    QTest::addRow("leading blank") << " 12" << true << 12;
    QTest::addRow("leading blanks") << "   7" << true << 7;
    QTest::addRow("trailing blank") << "12 " << false << 0;
    QTest::addRow("plus") << "+5" << true << 5;
    QTest::addRow("minus") << "-1" << true << -1;
    QTest::addRow("dollar hex") << "$FF" << true << 255;
    QTest::addRow("x hex") << "x1A" << true << 26;
    QTest::addRow("X hex mixed case") << "X1a" << true << 26;
    QTest::addRow("0x hex") << "0x1A" << true << 26;
    QTest::addRow("negative hex") << "-$10" << true << -16;
    QTest::addRow("0x alone") << "0x" << false << 0;
    QTest::addRow("dollar alone") << "$" << false << 0;
    QTest::addRow("empty") << "" << false << 0;
    QTest::addRow("blanks only") << "   " << false << 0;
    QTest::addRow("sign only") << "-" << false << 0;
    QTest::addRow("letters") << "abc" << false << 0;
    QTest::addRow("digits then letters") << "12a" << false << 0;
    QTest::addRow("leading zeros") << "007" << true << 7;
    QTest::addRow("blank after sign") << "- 1" << false << 0;
    QTest::addRow("tab is not a blank") << "\t1" << false << 0;
    QTest::addRow("int max") << "2147483647" << true << 2147483647;
    QTest::addRow("int min") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::addRow("beyond 32 bits") << "2147483648" << false << 0;
    QTest::addRow("far beyond 32 bits") << "99999999999999999999" << false << 0;
    QTest::addRow("hex beyond 32 bits") << "$100000000" << false << 0;
    // $80000000 is 2147483648, one above the largest int, and is refused rather than taken as the
    // bit pattern of the smallest.
    QTest::addRow("hex above int max") << "$80000000" << false << 0;
    QTest::addRow("0X is not a prefix") << "0X1A" << false << 0;
    QTest::addRow("decimal with fraction") << "1.5" << false << 0;
    QTest::addRow("arabic digits are not digits") << QString::fromUtf16(u"\u0661") << false << 0;
}

void TestIntText::parse() {
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(int, value);

    const std::optional<int> parsed = parseIntText(text);
    QCOMPARE(parsed.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*parsed, value);
    // -1 is also the true value of the "minus" row, so there the has_value check above is what
    // tells a number from the fallback.
    QCOMPARE(intTextOr(text, -1), isNumber ? value : -1);
}

QTEST_APPLESS_MAIN(TestIntText)
#include "tst_IntText.moc"
