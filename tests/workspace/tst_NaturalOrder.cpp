/*
 * Checks the order that naturalCompare, naturalLess and sortNaturally give to names. Each data row
 * lists names already in the expected order, and the sorting test feeds every permutation of them
 * to sortNaturally, so the result can't depend on the input order. A second test takes a mixed set
 * of names and checks the laws of a strict order on its pairs and triples.
 */
#include "workspace/NaturalOrder.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// Names as people sort them, the same on every machine.

class tst_NaturalOrder : public QObject {
    Q_OBJECT
private slots:
    void sorts_data();
    void sorts();
    void isAStrictOrder();
};

void tst_NaturalOrder::sorts_data() {
    QTest::addColumn<QStringList>("sorted");
    QTest::addRow("numbers by value") << QStringList{u"Line 2"_s, u"Line 10"_s, u"Line 100"_s};
    QTest::addRow("case does not matter")
        << QStringList{u"alpha"_s, u"Beta"_s, u"gamma"_s, u"Line 2"_s, u"line 3"_s, u"LINE 10"_s};
    QTest::addRow("several numbers") << QStringList{u"Hall 1 Line 9"_s, u"Hall 1 Line 10"_s, u"Hall 2 Line 1"_s};
    QTest::addRow("versions") << QStringList{u"Station 1.2"_s, u"Station 1.10"_s, u"Station 2.1"_s};
    QTest::addRow("a prefix first") << QStringList{u"a"_s, u"a1"_s, u"a2"_s, u"a10"_s, u"ab"_s};
    // The value of the leading number decides before the letter behind it is looked at: 9 is less
    // than 10, so "9a" precedes "10".
    QTest::addRow("digits before letters") << QStringList{u"9a"_s, u"10"_s, u"a"_s};
    QTest::addRow("blank before digits and letters") << QStringList{u"Line"_s, u"Line 1"_s, u"Line1"_s, u"LineA"_s};
    QTest::addRow("accents do not matter")
        << QStringList{u"Abfüllung"_s, u"Äpfel"_s, u"Bahn"_s, u"éclair"_s, u"Zeta"_s};
    // The last two numbers, of 20 and 21 digits, are both beyond an unsigned 64-bit integer, so a
    // conversion to one would overflow.
    QTest::addRow("longer than any integer")
        << QStringList{u"x9"_s, u"x99999999999999999999"_s, u"x100000000000000000000"_s};
    // Equal to a reader, yet in a fixed order: fewer zeros, plain letters, capitals first.
    QTest::addRow("leading zeros") << QStringList{u"Line 02"_s, u"Line 2"_s, u"Line 3"_s};
    QTest::addRow("only case differs") << QStringList{u"LINE"_s, u"Line"_s, u"line"_s};
    QTest::addRow("only accents differ") << QStringList{u"Apfel"_s, u"Äpfel"_s};
}

void tst_NaturalOrder::sorts() {
    QFETCH(QStringList, sorted);
    // Every order of the names sorts into the same one.
    QStringList names = sorted;
    // std::next_permutation stops after the last arrangement in plain string order, so starting
    // from the smallest is what makes the loop visit them all, 720 for six distinct names.
    std::sort(names.begin(), names.end());
    do {
        QStringList tried = names;
        sortNaturally(tried);
        QCOMPARE(tried, sorted);
    } while (std::next_permutation(names.begin(), names.end()));
}

// Irreflexive, antisymmetric and consistent over a mixed set, as std::sort needs.
void tst_NaturalOrder::isAStrictOrder() {
    const QStringList names{u"Line 2"_s, u"line 2"_s, u"Line 02"_s, u"Line 10"_s, u"Äpfel"_s, u"Apfel"_s,
                            u""_s,       u"0"_s,      u"00"_s,      u"a"_s,       u"A"_s,     u"10"_s};
    for (const QString& a : names) {
        QVERIFY(!naturalLess(a, a));
        for (const QString& b : names) {
            QCOMPARE(naturalCompare(a, b), -naturalCompare(b, a));
            if (a != b)
                QVERIFY(naturalCompare(a, b) != 0);
            for (const QString& c : names) {
                if (naturalLess(a, b) && naturalLess(b, c))
                    QVERIFY(naturalLess(a, c));
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_NaturalOrder)
#include "tst_NaturalOrder.moc"
