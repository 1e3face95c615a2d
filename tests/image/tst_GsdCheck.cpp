/*
 * Feeds GSD texts to checkGsdText() and files to checkGsdFile(), and compares the returned summary
 * or the wording of the error. Good input comes from gsdFileContents() or Write_GSD_File(), so the
 * writer and the check are tested against each other. A faulty input is a good file for 100/20
 * with one small edit, which keeps the expected message down to a single cause.
 */
#include "image/GsdCheck.h"
#include "image/UProfibus_GSD.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

#include <QTemporaryDir>
#include <QTest>

// The check of a written GSD file: files from the writer pass and tell what they offer; each fault,
// made in one of them, is named.

namespace {

// Loads the built-in texts, because the error messages are compared word for word.
Workspace englishWorkspace() {
    Workspace ws;
    Load_Default_Texts(ws);
    return ws;
}

// The number of the line that holds the byte at index.
int lineAt(const QByteArray& bytes, qsizetype index) {
    // Counts the line ends before the index and adds one, so a byte in the first line gives 1,
    // matching the line numbers in the messages.
    return int(bytes.left(index).count("\r\n")) + 1;
}

QByteArray replaced(QByteArray bytes, const QByteArray& before, const QByteArray& after) {
    const qsizetype at = bytes.indexOf(before);
    // A pattern that is not found gives an empty array rather than the unchanged file. A row whose
    // pattern no longer matches the writer's text therefore cannot quietly test a good file.
    return at < 0 ? QByteArray() : bytes.replace(at, before.size(), after);
}

} // namespace

class TestGsdCheck : public QObject {
    Q_OBJECT
private slots:
    void filesFromTheWriterPass_data();
    void filesFromTheWriterPass();
    void faultsAreNamed_data();
    void faultsAreNamed();
    void readsTheFileBounded();
};

void TestGsdCheck::filesFromTheWriterPass_data() {
    QTest::addColumn<int>("byteIn");
    QTest::addColumn<int>("byteOut");
    // The pairs sit around the 64-byte module size: 64 fills one module, 65 needs two, 128 fills
    // two and 129 needs three. 244 is the highest count allowed.
    for (const auto& [in, out] : {std::pair(0, 0), std::pair(0, 10), std::pair(1, 0), std::pair(64, 0),
                                  std::pair(65, 0), std::pair(100, 20), std::pair(128, 129), std::pair(244, 244)})
        QTest::addRow("%d/%d", in, out) << in << out;
}

void TestGsdCheck::filesFromTheWriterPass() {
    QFETCH(int, byteIn);
    QFETCH(int, byteOut);
    const Result<GsdSummary> summary = checkGsdText(englishWorkspace(), gsdFileContents(byteIn, byteOut));
    QVERIFY2(summary, qPrintable(summary.error()));
    QCOMPARE(summary->byteIn, byteIn);
    QCOMPARE(summary->byteOut, byteOut);
    // Compares the modules themselves and not only the sums, since different splits can add up to
    // the same number of bytes.
    QCOMPARE(summary->modules, gsdModules(byteIn, byteOut));
    QCOMPARE(summary->modules.size(), gsdModuleCount(byteIn) + gsdModuleCount(byteOut));
}

void TestGsdCheck::faultsAreNamed_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("found"); // what the check names; empty when the file passes

    const QByteArray good = gsdFileContents(100, 20);
    const qsizetype firstModule = good.indexOf("Module=\"");
    // Points at the second letter of the name. The byte is overwritten in place, so the offset in
    // the expected message stays valid; it counts from 0.
    const qsizetype vendor = good.indexOf("Korvex\"\r\n") + 1;

    // Also puts spaces around the equals sign, which must not matter either.
    QTest::addRow("keywords in other letter case")
        << replaced(replaced(good, "Max_Module=3", "MAX_MODULE = 3"), "GSD_Revision", "gsd_revision") << QString();
    QTest::addRow("missing Max_Module") << replaced(good, "Max_Module=3\r\n", "")
                                        << "the mandatory keyword Max_Module is missing";
    QTest::addRow("missing GSD_Revision")
        << replaced(good, "GSD_Revision = 5\r\n", "") << "the mandatory keyword GSD_Revision is missing";
    // The semicolon turns the line into a comment, so a plain text search for the keyword would
    // wrongly find it.
    QTest::addRow("keyword only in a comment")
        << replaced(good, "Max_Data_Len=", ";Max_Data_Len=") << "the mandatory keyword Max_Data_Len is missing";
    QTest::addRow("empty file") << QByteArray() << "the mandatory keyword GSD_Revision is missing";
    QTest::addRow("too many modules") << replaced(good, "Max_Module=3", "Max_Module=2")
                                      << "3 modules, more than Max_Module = 2";
    QTest::addRow("input lengths do not add up")
        << replaced(good, "Max_Input_Len=100", "Max_Input_Len=99")
        << "the module lengths add up to 100 input and 20 output bytes, not 99 and 20";
    // The second byte holds the length minus one: 0x13 stands for 20 bytes and 0x14 for 21. The
    // output sum therefore no longer fits Max_Output_Len.
    QTest::addRow("a module's length changed")
        << replaced(good, "0x82,0x13", "0x82,0x14")
        << "the module lengths add up to 100 input and 21 output bytes, not 100 and 20";
    QTest::addRow("LF-only line") << replaced(good, "#Profibus_DP\r\n", "#Profibus_DP\n")
                                  << "line 24 does not end with CR LF";
    QTest::addRow("CR inside a line") << replaced(good, "#Profibus_DP\r\n", "#Profibus\r_DP\r\n")
                                      << "line 24 does not end with CR LF";
    // Cuts off the final CR LF and adds a character, so the last of the 210 lines has no line end.
    QTest::addRow("last line without its end") << good.chopped(2) + "x"
                                               << "line 210 does not end with CR LF";
    QByteArray umlaut = good;
    umlaut[vendor] = char(0xF6);
    QTest::addRow("non-ASCII byte") << umlaut << QStringLiteral("byte %1 is not ASCII").arg(vendor);
    QTest::addRow("unknown module identifier")
        << replaced(good, "0x42,0x3F", "0x12,0x3F")
        << QStringLiteral("line %1 is not a module of this gateway").arg(lineAt(good, firstModule));
    QTest::addRow("module without its bytes")
        << replaced(good, "\" 0x42,0x3F,0x00,0x01", "\"")
        << QStringLiteral("line %1 is not a module of this gateway").arg(lineAt(good, firstModule));
}

void TestGsdCheck::faultsAreNamed() {
    QFETCH(QByteArray, file);
    QFETCH(QString, found);
    const Result<GsdSummary> summary = checkGsdText(englishWorkspace(), file);
    // An empty "found" marks a row that must pass.
    if (found.isEmpty()) {
        QVERIFY2(summary, qPrintable(summary.error()));
        return;
    }
    QVERIFY(!summary);
    QCOMPARE(summary.error(), QStringLiteral("The GSD file was written, but reading it back found: ") + found);
}

void TestGsdCheck::readsTheFileBounded() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Workspace ws = englishWorkspace();
    const QString path = dir.filePath(QStringLiteral("Gateway.gsd"));
    // The file has not been written yet: a missing file must be an error that names it, and a
    // directory given instead of a file must fail too.
    QVERIFY(!checkGsdFile(ws, path));
    QVERIFY2(checkGsdFile(ws, path).error().contains(QLatin1String("Gateway.gsd")),
             qPrintable(checkGsdFile(ws, path).error()));
    QVERIFY(!checkGsdFile(ws, dir.path()));

    // Write_GSD_File() takes only the path and reads the byte counts from these two globals, so
    // they must be set before the call.
    GSD_Byte_IN = 65;
    GSD_Byte_OUT = 3;
    QVERIFY(Write_GSD_File(path));
    const Result<GsdSummary> summary = checkGsdFile(ws, path);
    QVERIFY2(summary, qPrintable(summary.error()));
    QCOMPARE(summary->modules, gsdModules(65, 3));
}

QTEST_GUILESS_MAIN(TestGsdCheck)
#include "tst_GsdCheck.moc"
