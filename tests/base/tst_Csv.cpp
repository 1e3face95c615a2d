/*
 * Feeds literal byte strings to the CSV parser and compares the records, the separator, the
 * problem and the row number it gives. Each _data() method fills the table for the slot it is
 * named after: reads() and refuses() use parseCsv() with its default limits, and bounds() passes
 * very small ones. readsOneRecordAtATime() works on CsvReader directly, once skipping the records
 * and once keeping them.
 */
#include "base/Csv.h"

#include <QTest>

class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void bounds_data();
    void bounds();
    void readsOneRecordAtATime();
};

// Lets the enum travel through the QVariant behind addColumn() and QFETCH. It has to stand at
// global scope, before the first use.
Q_DECLARE_METATYPE(CsvTable::Problem)

namespace {

using Records = QList<QStringList>;

// The records from their fields as UTF-8 texts.
Records rows(std::initializer_list<std::initializer_list<const char*>> records) {
    // Fields are decoded as UTF-8, so an expected text can be written with the same byte escapes
    // as the input.
    Records result;
    for (const auto& record : records) {
        QStringList fields;
        for (const char* field : record)
            fields.append(QString::fromUtf8(field));
        result.append(fields);
    }
    return result;
}

} // namespace

void TestCsv::reads_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Records>("records");

    const QChar comma(u',');
    const QChar semicolon(u';');
    QTest::addRow("plain, LF") << QByteArray("Name,Eth_IP4\nA,7\n") << comma << rows({{"Name", "Eth_IP4"}, {"A", "7"}});
    QTest::addRow("CR LF, no line end after the last")
        << QByteArray("Name,Eth_IP4\r\nA,7") << comma << rows({{"Name", "Eth_IP4"}, {"A", "7"}});
    // The CR at the end closes the second record and does not start an empty third one.
    QTest::addRow("lone CR") << QByteArray("a,b\rc,d\r") << comma << rows({{"a", "b"}, {"c", "d"}});
    QTest::addRow("byte-order mark") << QByteArray("\xEF\xBB\xBFName;Eth_IP4\r\nA;7\r\n") << semicolon
                                     << rows({{"Name", "Eth_IP4"}, {"A", "7"}});
    QTest::addRow("semicolon, commas in fields")
        << QByteArray("Name;Eth_IP4\nA,1;7\n") << semicolon << rows({{"Name", "Eth_IP4"}, {"A,1", "7"}});
    // The comma in "N,x" is inside quotes, so the semicolon is the first separator found, and b,c
    // stays one field.
    QTest::addRow("separator: first outside quotes")
        << QByteArray("\"N,x\";b,c\n") << semicolon << rows({{"N,x", "b,c"}});
    QTest::addRow("one column: comma") << QByteArray("Name\nA\n") << comma << rows({{"Name"}, {"A"}});
    QTest::addRow("quoted separator and line ends")
        << QByteArray("a,b\n\"x,y\",\"l1\r\nl2\"\n") << comma << rows({{"a", "b"}, {"x,y", "l1\r\nl2"}});
    // In the field of four quotes, the outer two enclose it and the inner two stand for one quote
    // character.
    QTest::addRow("doubled quotes") << QByteArray("a,b\n\"say \"\"hi\"\"\",\"\"\"\"\n") << comma
                                    << rows({{"a", "b"}, {"say \"hi\"", "\""}});
    QTest::addRow("empty fields, quoted and not")
        << QByteArray("a,b,c\n,\"\",\n") << comma << rows({{"a", "b", "c"}, {"", "", ""}});
    QTest::addRow("quote inside a plain field is a character")
        << QByteArray("a,b\nx\"y,z\n") << comma << rows({{"a", "b"}, {"x\"y", "z"}});
    // A blank line is a record with one empty field, unlike the empty file below, which has no
    // records at all.
    QTest::addRow("ragged rows and a blank line kept")
        << QByteArray("a,b\n1\n\n1,2,3\n") << comma << rows({{"a", "b"}, {"1"}, {""}, {"1", "2", "3"}});
    QTest::addRow("blanks kept") << QByteArray("a,b\n x , y\n") << comma << rows({{"a", "b"}, {" x ", " y"}});
    QTest::addRow("UTF-8 text") << QByteArray("Name\nK\xC3\xB6ln\n") << comma << rows({{"Name"}, {"K\xC3\xB6ln"}});
    QTest::addRow("empty file") << QByteArray() << comma << Records();
}

void TestCsv::reads() {
    QFETCH(QByteArray, bytes);
    QFETCH(QChar, separator);
    QFETCH(Records, records);
    const CsvTable table = parseCsv(bytes);
    QVERIFY(!table.problem);
    QCOMPARE(table.separator, separator);
    QCOMPARE(table.records, records);
}

void TestCsv::refuses_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CsvTable::Problem>("problem");
    QTest::addColumn<int>("row");

    QTest::addRow("quote not closed") << QByteArray("a,b\n1,2\n\"3,4\n5,6\n") << CsvTable::Problem::QuoteNotClosed << 3;
    QTest::addRow("text after a closing quote")
        << QByteArray("a,b\n\"1\"x,2\n") << CsvTable::Problem::TextAfterQuote << 2;
    // The bad byte is on the second line, but the row is 0: an encoding problem is not tied to a
    // record.
    QTest::addRow("not UTF-8") << QByteArray("Name\nK\xF6ln\n") << CsvTable::Problem::NotUtf8 << 0;
    QTest::addRow("a lone byte-order mark half") << QByteArray("\xEF\xBBName\n") << CsvTable::Problem::NotUtf8 << 0;
}

void TestCsv::refuses() {
    QFETCH(QByteArray, bytes);
    QFETCH(CsvTable::Problem, problem);
    QFETCH(int, row);
    const CsvTable table = parseCsv(bytes);
    QVERIFY(table.problem);
    // Compared as numbers, which QCOMPARE can print when they differ.
    QCOMPARE(int(*table.problem), int(problem));
    QCOMPARE(table.problemRow, row);
}

void TestCsv::bounds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("problem"); // -1: none
    QTest::addColumn<int>("row");

    const int none = -1;
    // Bounds of 3 fields, 10 bytes and 3 records.
    QTest::addRow("at every bound") << QByteArray("a,b,c\n1234567890\n\"x,y\",z\n") << none << 0;
    QTest::addRow("a field too many") << QByteArray("a,b\n1,2,3,4\n") << int(CsvTable::Problem::TooManyFields) << 2;
    QTest::addRow("separators in quotes do not count") << QByteArray("a\n\",,,,\",b\n") << none << 0;
    QTest::addRow("a byte too many") << QByteArray("a\n12345678901\n") << int(CsvTable::Problem::RecordTooLong) << 2;
    // The record has 12 bytes: two quotes, nine digits and the line end between them. The limit is
    // 10.
    QTest::addRow("a quoted line end counts")
        << QByteArray("a\n\"12345\n7890\"\n") << int(CsvTable::Problem::RecordTooLong) << 2;
    // The ten digits fill the limit exactly; counting the CR LF would make it 12.
    QTest::addRow("the line end does not count") << QByteArray("1234567890\r\n") << none << 0;
    // The two blank lines count as records, so b is the fourth where three are allowed.
    QTest::addRow("a record too many") << QByteArray("a\n\n\nb\n") << int(CsvTable::Problem::TooManyRecords) << 4;
    QTest::addRow("no record after the last line end") << QByteArray("a\n\n\n") << none << 0;
}

void TestCsv::bounds() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, problem);
    QFETCH(int, row);
    // The limits are fields, bytes and records, in that order.
    const CsvTable table = parseCsv(bytes, CsvLimits{3, 10, 3});
    QCOMPARE(table.problem ? int(*table.problem) : -1, problem);
    QCOMPARE(table.problemRow, row);
}

// A reader that only steps over the records finds what one that keeps them finds, and numbers them as
// a spreadsheet does.
void TestCsv::readsOneRecordAtATime() {
    // Combines a quoted line end, a blank line, a quote inside a plain field and a last record
    // without a line end.
    const QByteArray bytes("a;b\r\n\"1\r\n2\";3\r\n\r\nx\"y;z");
    CsvReader skipping(bytes);
    int count = 0;
    while (skipping.next(nullptr))
        ++count;
    QCOMPARE(count, 4);
    // The count alone would not tell whether the reader reached the end or stopped at a problem.
    QVERIFY(!skipping.problem());

    CsvReader reader(bytes);
    QCOMPARE(reader.separator(), QChar(u';'));
    // The same list is passed to every call, so next() has to replace its contents and not add to
    // them.
    QStringList record;
    QList<QStringList> records;
    QList<int> numbers;
    while (reader.next(&record)) {
        records.append(record);
        numbers.append(reader.row());
    }
    QCOMPARE(records, rows({{"a", "b"}, {"1\r\n2", "3"}, {""}, {"x\"y", "z"}}));
    // Rows count records, not lines of text: by lines, the records would start at 1, 2, 4 and 5.
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 4}));
}

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestCsv)
#include "tst_Csv.moc"
