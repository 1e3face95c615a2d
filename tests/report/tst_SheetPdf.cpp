/*
 * Saves commissioning sheets as PDF through saveCommissioningSheet and judges the files from
 * outside, by the text, page count, word positions and pixels that the poppler tools and PdfText
 * report. The tests start from one of two sheets: a small fixed sample that they enlarge, or the
 * largest sheet, built in a workspace that holds a shipped language's texts. Layout tests join two
 * sources, word boxes in points and a picture of the page at a fixed number of pixels per point,
 * to find the line beside a name. The last tests look at the file instead: its name, a symbolic
 * link in its place, and a save that fails. They share one renderer, while init gives a new
 * temporary directory before every test.
 */
#include "ParGenFixture.h"
#include "PdfText.h"
#include "SaveFailure.h"
#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "params/Plausibility.h"
#include "report/CommissioningSheet.h"
#include "report/SheetPdf.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The sheet as a PDF document: what pdftotext reads from it, and how it is written.

namespace {

// The texts carry traps for the PDF path: "<", ">" and "&" must come out as typed, not as markup,
// and one row has a warning. Two signature roles with one field name mean that a field is printed
// twice. A moduleCount of 0 leaves the module list empty, though its heading, note and columns are
// still set.
CommissioningSheet sampleSheet(int moduleCount) {
    CommissioningSheet sheet;
    sheet.title = QStringLiteral("Commissioning Sheet");
    sheet.configuration = QStringLiteral("Line <3> & Co");
    sheet.sections = {
        {QString(),
         {{QStringLiteral("Configuration"), QStringLiteral("Line <3> & Co")},
          {QStringLiteral("Firmware file"), QStringLiteral("sim41830K.sim")}}},
        {QStringLiteral("Ethernet"),
         {{QStringLiteral("IP ADDRESS"), QStringLiteral("192.168.0.0"),
           QStringLiteral("IP address is the subnet's network address")},
          {QStringLiteral("Protocol"), QStringLiteral("UDP")}}},
    };
    sheet.warningsNote = QStringLiteral("Values marked with \u26A0 draw a plausibility warning: check them before "
                                        "signing.");
    sheet.imageHeading = QStringLiteral("Configuration image");
    sheet.imageRows = {{QStringLiteral("Checksum"), QStringLiteral("1234567 (0x0012D687)")}};
    sheet.modulesHeading = QStringLiteral("PROFIBUS modules");
    sheet.modulesNote = QStringLiteral("Insert these modules in this order in the master.");
    sheet.moduleColumns = {QStringLiteral("Slot"), QStringLiteral("Module"), QStringLiteral("Configuration bytes")};
    for (int slot = 1; slot <= moduleCount; ++slot) {
        // The slot number appears in the name and in the last byte, so rows can be told apart:
        // slot 3 gives "DI  (PORT3)" and "0x42,0x3F,0x00,0x03". The leading 0 is fixed, so the
        // byte keeps two digits up to slot 9. The double space in the name is deliberate input for
        // the text comparison, which expects one.
        sheet.modules.append(
            {slot, QStringLiteral("DI  (PORT%1)").arg(slot), QStringLiteral("0x42,0x3F,0x00,0x0%1").arg(slot)});
    }
    sheet.signatureRoles = {QStringLiteral("Commissioned by"), QStringLiteral("Accepted by")};
    sheet.signatureFields = {QStringLiteral("Signature")};
    return sheet;
}

int pageCount(const QString& pdf) {
    return PdfText::pages(pdf);
}

QStringList shippedLanguages() {
    // Only the last suffix is cut off, so the name plus ".lng" is again the file's name, as
    // LanguageWorkspace needs it.
    QStringList names;
    for (const QString& file : QDir(QStringLiteral(FABRICATOR_LANGUAGE_DATA)).entryList({QStringLiteral("*.lng")}))
        names.append(QFileInfo(file).completeBaseName());
    return names;
}

// A workspace with the configuration "Cfg" whose texts are those of a shipped language.
struct LanguageWorkspace {
    explicit LanguageWorkspace(const QString& language) {
        ParGenFixture::openConfiguration(ws, dir);
        // The default texts come before the language file, so that the file's texts are the ones
        // that stand at the end. In the other order the defaults would be loaded over them, and
        // the tests would measure the same language in every row.
        Load_Default_Texts(ws);
        loaded = readLanguageFile(ws, QStringLiteral(FABRICATOR_LANGUAGE_DATA "/") + language + QStringLiteral(".lng"));
    }
    // Declared before ws, so it is destroyed after it: the directory outlives the workspace opened
    // in it.
    QTemporaryDir dir;
    Workspace ws;
    // A constructor cannot return a result, so the outcome of reading the language file is kept
    // here for the test to check.
    Result<void> loaded = succeeded();
};

// The rows that each warning concerns, by their labels.
const QList<QPair<int, QList<int>>> WarningsOfRows = {
    {TextIndex::IpAddress, {TextIndex::IpIsNetworkAddress, TextIndex::IpIsBroadcastAddress}},
    {TextIndex::SubnetMask, {TextIndex::MaskNotContiguous}},
    {TextIndex::Gateway, {TextIndex::GatewayOutsideSubnet, TextIndex::GatewayIsIp}},
    {TextIndex::BytesIn, {TextIndex::NoDataBytes}},
    {TextIndex::BytesOut, {TextIndex::NoDataBytes}},
};

// The largest sheet there is, in the workspace's language: a long configuration name, the generation
// with jumpers (which has the protocol row), 8 modules, a full image with the longest checksum, and
// every plausibility warning at once, more than one configuration can draw, each beside its value.
Result<CommissioningSheet> largestSheet(LanguageWorkspace& language) {
    Workspace& ws = language.ws;
    QStringList values = ParGenFixture::with(ParGenFixture::savedValues("0"), QStringLiteral("Eth_En_Gateway=1"));
    // The fixture must be on disk before the sheet is made. A failed write is returned as an I/O
    // failure, so the test stops with its message rather than with a puzzling layout error.
    if (!TestFiles::write(ws.File_ParGen, ParGenFixture::document(values)))
        return ioFailure(QStringLiteral("the fixture cannot be written"));
    ws.Project_Name = QStringLiteral("Line 12 Packaging Hall B North, Conveyor Gateway 03");
    // A fixed time keeps the sheet the same on every run, and this one needs two digits for day,
    // month, hour and minute.
    const Result<CommissioningSheet> made = commissioningSheet(ws, QDateTime(QDate(2026, 12, 31), QTime(23, 59)));
    if (!made)
        return made.failure();
    CommissioningSheet sheet = *made;
    // The loops change the copy in place, hence the references. A row is recognised by its label
    // in the workspace's language, because the sheet holds finished texts and no text numbers.
    for (SheetSection& section : sheet.sections) {
        for (SheetRow& row : section.rows) {
            for (const auto& [label, warnings] : WarningsOfRows) {
                if (row.label != ws.text(label))
                    continue;
                // A row can draw several warnings that share one cell: the IP address row gets
                // both of its texts joined. The result replaces a warning the row may already
                // have.
                QStringList texts;
                for (const int warning : warnings)
                    texts.append(ws.text(warning));
                row.warning = joinedWarnings(texts);
            }
        }
    }
    // The warnings were put in by hand after the sheet was made, so the note that explains their
    // mark is set by hand too; it takes space on the page as well.
    sheet.warningsNote = ws.text(TextIndex::SheetWarningsNote);
    // 4294967295 is the largest 32-bit value, with ten decimal and eight hexadecimal digits, so no
    // 32-bit checksum prints longer.
    sheet.imageRows = {{ws.text(TextIndex::SheetImageLength), QStringLiteral("2048")},
                       {ws.text(TextIndex::SheetChecksum), QStringLiteral("4294967295 (0xFFFFFFFF)")}};
    return sheet;
}

// A word as pdftotext places it: its page (1 the first) and its box in points.
struct PlacedWord {
    int page;
    QString text;
    QRectF box;
};

QList<PlacedWord> wordsOf(const QString& pdf) {
    QProcess process;
    // The final "-" sends the result to standard output, so no file is left behind. With -bbox it
    // is a document of page elements, each followed by its words with their boxes, measured in
    // points from the top left corner.
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // An empty list also stands for a tool that did not start or did not finish within 30 seconds;
    // the caller then finds no field and fails on the count.
    if (!process.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // Two alternatives in one pattern: the start of a page, which has no captures, or a word with
    // its four edges and its text. Matching both in one pass keeps them in document order, which
    // is what ties a word to its page.
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
                       "([^<]*)</word>"));
    QList<PlacedWord> words;
    int page = 0;
    for (const QRegularExpressionMatch& match : item.globalMatch(html)) {
        // A page start raises the counter, so the words after it belong to that page and the first
        // page is 1.
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        QString text = match.captured(5);
        // "&amp;" has to be replaced last. A word printed as "&lt;" arrives as "&amp;lt;";
        // replacing the ampersand first would give "&lt;" and then, wrongly, "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({page, text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

// Pixels per point of the pictures of pages.
constexpr int PixelsPerPoint = 2;

// Page 1 as a grey picture at PixelsPerPoint.
QImage pictureOfFirstPage(const QString& pdf, const QString& prefix) {
    QProcess process;
    // A point is 1/72 inch, so 72 * 2 = 144 dots per inch gives exactly 2 pixels per point. With
    // -singlefile the output is named by the prefix alone, without a page number, and -gray makes
    // it a .pgm file; the name read below depends on both.
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(72 * PixelsPerPoint),
                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                   QStringLiteral("-singlefile"), pdf, prefix});
    // A null image reports the failure to the caller, which must check for it before measuring.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".pgm"));
}

// The length in points of the longest dark horizontal run that starts within `within` points to the
// right of `from`, on any pixel row from top to bottom (in points).
qreal lineRightOf(const QImage& picture, qreal from, qreal within, qreal top, qreal bottom) {
    qreal longest = 0;
    // Word boxes and picture both count downwards from the top, so a point becomes a pixel row by
    // multiplying alone. The bottom row is included, and the scan ends at the picture's edge.
    for (int y = int(top * PixelsPerPoint); y <= int(bottom * PixelsPerPoint) && y < picture.height(); ++y) {
        int x = int(from * PixelsPerPoint);
        // Skips light pixels until the line begins. Grey runs from 0 (black) to 255 (white), and
        // 160 or less counts as dark, so a thin line softened by smoothing is still seen. From 100
        // points and within 8.5, the search covers pixels 200 to 217.
        while (x < int((from + within) * PixelsPerPoint) && qGray(picture.pixel(x, y)) > 160)
            ++x;
        const int start = x;
        // The run may go on far beyond `within`, which limits only where it starts. A gap ends it,
        // so a row of letters yields short runs and a drawn line a long one.
        while (x < picture.width() && qGray(picture.pixel(x, y)) <= 160)
            ++x;
        // Back to points: a run of 150 pixels counts as 75. Rows without a dark start add 0, so
        // the result is 0 when there is no line.
        longest = qMax(longest, qreal(x - start) / PixelsPerPoint);
    }
    return longest;
}

} // namespace

// Qt Test calls the private slots as tests, runs init before each of them and once more for every
// data row, and takes the rows of a test from the slot with the same name and the ending _data.
class TestSheetPdf : public QObject {
    Q_OBJECT
private slots:
    void init();
    void textOfTheSheet();
    void modulesInSlotOrder();
    void fitsOnePage_data();
    void fitsOnePage();
    void largestSheetOnOnePage_data();
    void largestSheetOnOnePage();
    void signatureNameAndLineOnOneRow_data();
    void signatureNameAndLineOnOneRow();
    void severalPagesCarryTheNameAndEndWithTheSignatures();
    void pdfAddedToTheName();
    void linkRefusedUnlessChosen();
    void failedWriteKeepsEarlierFile();

private:
    // A pointer, so that init can replace it; the assignment deletes the earlier directory with
    // its files, and no test sees another's output.
    std::unique_ptr<QTemporaryDir> m_dir;
    PdfSheetRenderer m_renderer;
};

void TestSheetPdf::init() {
    // A skip in init also skips the test that would follow, so without the tool the tests are
    // reported as skipped, not failed.
    if (!PdfText::available())
        QSKIP("pdftotext (poppler-utils) is not installed");
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestSheetPdf::textOfTheSheet() {
    const Result<QString> path =
        saveCommissioningSheet(sampleSheet(1), m_dir->filePath(QStringLiteral("a.pdf")), AtLink::Refuse, m_renderer);
    QVERIFY2(path, qPrintable(path.error()));
    QVERIFY(TestFiles::read(*path).startsWith("%PDF-"));
    // A text that cannot be read becomes an empty one, which then fails the first comparison
    // below.
    const QString text = PdfText::simplified(PdfText::of(*path).value_or(QString()));
    // Label and value are expected on one line with a single space between them. The entry with
    // line breaks also fixes the order: the warning stands below its value and before the next
    // row.
    for (const char* expected :
         {"Commissioning Sheet", "Configuration Line <3> & Co", "Firmware file sim41830K.sim", "Ethernet",
          "IP ADDRESS 192.168.0.0\n\u26A0 IP address is the subnet's network address\nProtocol UDP",
          "Configuration image", "Checksum 1234567 (0x0012D687)", "PROFIBUS modules",
          "Insert these modules in this order in the master.",
          "Values marked with \u26A0 draw a plausibility warning: check them before signing.\n", "Commissioned by",
          "Accepted by"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)),
                 qPrintable(QStringLiteral("%1 in:\n%2").arg(QString::fromUtf8(expected), text)));
    }
}

void TestSheetPdf::modulesInSlotOrder() {
    const Result<QString> path =
        saveCommissioningSheet(sampleSheet(3), m_dir->filePath(QStringLiteral("m.pdf")), AtLink::Refuse, m_renderer);
    QVERIFY(path);
    const QString text = PdfText::simplified(PdfText::of(*path).value_or(QString()));
    // The heading's position is the starting point for the rows, so a module printed above the
    // heading would not count.
    qsizetype at = text.indexOf(QStringLiteral("Slot Module Configuration bytes"));
    QVERIFY2(at >= 0, qPrintable(text));
    for (int slot = 1; slot <= 3; ++slot) {
        // arg replaces every %1, so slot 2 gives "2 DI (PORT2) 0x42,0x3F,0x00,0x02".
        const QString row = QStringLiteral("%1 DI (PORT%1) 0x42,0x3F,0x00,0x0%1").arg(slot);
        // Searching from the previous match makes this a test of order: a row that stands earlier
        // is not found, and -1 fails the check.
        const qsizetype found = text.indexOf(row, at);
        QVERIFY2(found > at, qPrintable(row + QStringLiteral(" in:\n") + text));
        at = found;
    }
}

void TestSheetPdf::fitsOnePage_data() {
    QTest::addColumn<int>("modules");
    QTest::addColumn<int>("warnings");
    // Without data bytes there are no modules, and up to four rows with a warning (the address, the
    // gateway and both byte counts); with modules, two (the address and the gateway).
    QTest::addRow("no module") << 0 << 4;
    QTest::addRow("the most modules") << 8 << 2;
}

void TestSheetPdf::fitsOnePage() {
    QFETCH(int, modules);
    QFETCH(int, warnings);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    // The sample's own warning counts as one, so warnings - 1 of the added rows get another: for 4
    // these are rows 0 to 2, for 2 only row 0.
    CommissioningSheet sheet = sampleSheet(modules);
    // A whole configuration's rows, as many as the sheet ever has, and its warnings (the sample has one).
    for (int i = 0; i < 12; ++i)
        sheet.sections.last().rows.append(
            {QStringLiteral("Row %1").arg(i), QStringLiteral("value"),
             i < warnings - 1 ? QStringLiteral("Gateway outside the IP address's subnet") : QString()});
    const Result<QString> path =
        saveCommissioningSheet(sheet, m_dir->filePath(QStringLiteral("p.pdf")), AtLink::Refuse, m_renderer);
    QVERIFY(path);
    QCOMPARE(pageCount(*path), 1);
}

void TestSheetPdf::largestSheetOnOnePage_data() {
    QTest::addColumn<QString>("language");
    for (const QString& language : shippedLanguages())
        QTest::addRow("%s", qPrintable(language)) << language;
}

// In every shipped language the largest sheet is one page, with both signatures' fields on it.
void TestSheetPdf::largestSheetOnOnePage() {
    QFETCH(QString, language);
    LanguageWorkspace workspace(language);
    QVERIFY2(workspace.loaded, qPrintable(workspace.loaded.error()));
    const Result<CommissioningSheet> sheet = largestSheet(workspace);
    QVERIFY2(sheet, qPrintable(sheet.error()));
    // Guards the test itself: with fewer modules the sheet would fit more easily, and the page
    // count would prove less.
    QCOMPARE(sheet->modules.size(), 8);
    const Result<QString> path =
        saveCommissioningSheet(*sheet, m_dir->filePath(QStringLiteral("l.pdf")), AtLink::Refuse, m_renderer);
    QVERIFY2(path, qPrintable(path.error()));
    QCOMPARE(pageCount(*path), 1);

    const QString text = PdfText::simplified(PdfText::of(*path).value_or(QString()));
    // The warnings wrap where their column ends.
    const auto unbroken = [](QString words) { return words.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (const QString& role : sheet->signatureRoles)
        QVERIFY2(text.contains(role), qPrintable(role + u'\n' + text));
    // Two, because every field is printed once under each of the two signatures. The colon keeps
    // the same word elsewhere on the sheet from being counted.
    for (const QString& field : sheet->signatureFields)
        QVERIFY2(text.count(field + u':') == 2, qPrintable(field + u'\n' + text));
    // White space is removed from both sides before comparing, so a warning is found wherever its
    // column breaks it.
    for (const auto& [label, warnings] : WarningsOfRows) {
        for (const int warning : warnings)
            QVERIFY2(unbroken(text).contains(unbroken(workspace.ws.text(warning))),
                     qPrintable(workspace.ws.text(warning) + u'\n' + text));
    }
    QVERIFY2(text.contains(QStringLiteral("8 DO (PORT8)")), qPrintable(text));
}

void TestSheetPdf::signatureNameAndLineOnOneRow_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("oneLine"); // whether each name fits one line of its column
    for (const QString& language : shippedLanguages()) {
        LanguageWorkspace workspace(language);
        QTest::addRow("%s", qPrintable(language))
            << QStringList{workspace.ws.text(TextIndex::SheetFullName), workspace.ws.text(TextIndex::SheetDate),
                           workspace.ws.text(TextIndex::SheetSignature)}
            << true;
    }
    // This name is too long for the room beside its line, so it exercises the wrapped layout,
    // where the first and last words stand on different rows.
    QTest::addRow("a name longer than its part of the column")
        << QStringList{QStringLiteral("Full name of the person who accepts the gateway for the plant's operator")}
        << false;
}

// Each field's name has its line on its own last row, beside it and long enough to write on.
void TestSheetPdf::signatureNameAndLineOnOneRow() {
    QFETCH(QStringList, fields);
    QFETCH(bool, oneLine);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    CommissioningSheet sheet = sampleSheet(8);
    sheet.signatureFields = fields;
    const Result<QString> path =
        saveCommissioningSheet(sheet, m_dir->filePath(QStringLiteral("s.pdf")), AtLink::Refuse, m_renderer);
    QVERIFY2(path, qPrintable(path.error()));
    // Needed before measuring: the picture shows page 1 only, while the word list covers the whole
    // document.
    QCOMPARE(pageCount(*path), 1);
    const QImage picture = pictureOfFirstPage(*path, m_dir->filePath(QStringLiteral("s")));
    QVERIFY(!picture.isNull());
    const QList<PlacedWord> words = wordsOf(*path);
    // Points per millimetre, about 2.83; so 3 mm are about 8.5 points, 25 mm about 71 and 80 mm
    // about 227.
    const qreal mm = 72 / 25.4;
    for (const QString& field : fields) {
        // The tool reports single words, so the name is split the same way, with the colon on the
        // last one: "Full name" becomes "Full" and "name:". For a name of one word, first and last
        // are the same.
        const QStringList parts = (field + u':').split(u' ', Qt::SkipEmptyParts);
        int found = 0;
        // The search goes by the last word because the line begins beside it, even when the name
        // wraps.
        for (const PlacedWord& last : words) {
            if (last.text != parts.last())
                continue;
            ++found;
            // The name's first word: on the same row when the name fits one line, above it when it
            // wraps; in either case at most a column's width (80 mm) to the left.
            const bool firstWordPlaced = std::any_of(words.begin(), words.end(), [&](const PlacedWord& first) {
                return first.text == parts.first() && first.box.left() <= last.box.left() &&
                       last.box.left() - first.box.left() < 80 * mm &&
                       (oneLine ? first.box.top() == last.box.top() : first.box.bottom() <= last.box.top());
            });
            QVERIFY2(firstWordPlaced, qPrintable(field));
            // A line of at least 25 mm that begins within 3 mm of the name's end, on its last row.
            const qreal line = lineRightOf(picture, last.box.right(), 3 * mm, last.box.top(), last.box.bottom() + 1);
            // The minimum length also rules out mistaking a letter or a neighbouring word for the
            // line.
            QVERIFY2(line >= 25 * mm, qPrintable(QStringLiteral("%1: a line of %2 mm").arg(field).arg(line / mm)));
        }
        // Once per signature. Without this count the test would pass when no word matched and
        // nothing was measured.
        QVERIFY2(found == 2, qPrintable(QStringLiteral("%1 found %2 times").arg(field).arg(found)));
    }
}

// A sheet too long for one page: every page names the configuration and says which page it is, and
// the signatures stand together on the last page, beside the last rows when there is room, else on a
// page of their own.
void TestSheetPdf::severalPagesCarryTheNameAndEndWithTheSignatures() {
    // These record which of the two endings occurred; a single sheet can show only one of them.
    bool besideRows = false;
    bool alone = false;
    // Sixteen lengths, from 80 to 215 rows. The small step moves the end of the rows to different
    // heights on the last page, so that both endings come up.
    for (int rows = 80; rows <= 220; rows += 9) {
        CommissioningSheet sheet = sampleSheet(8);
        sheet.signatureFields = {QStringLiteral("Full name"), QStringLiteral("Date"), QStringLiteral("Signature")};
        for (int i = 0; i < rows; ++i)
            sheet.sections.last().rows.append({QStringLiteral("Row %1").arg(i), QStringLiteral("value")});
        const Result<QString> path =
            saveCommissioningSheet(sheet, m_dir->filePath(QStringLiteral("n.pdf")), AtLink::Refuse, m_renderer);
        QVERIFY2(path, qPrintable(path.error()));
        const int pages = pageCount(*path);
        QVERIFY2(pages >= 2, qPrintable(QString::number(rows)));
        QString all;
        for (int page = 1; page <= pages; ++page) {
            const QString text = PdfText::simplified(PdfText::of(*path, page).value_or(QString()));
            const QString context = QStringLiteral("%1 rows, page %2:\n%3").arg(rows).arg(page).arg(text);
            QVERIFY2(text.startsWith(
                         QStringLiteral("Commissioning Sheet \u2013 Line <3> & Co %1/%2\n").arg(page).arg(pages)),
                     qPrintable(context));
            const bool last = page == pages;
            // Comparing with `last` tests both directions: the role must be on the last page and
            // must be missing from the others.
            for (const QString& role : sheet.signatureRoles)
                QVERIFY2(text.contains(role) == last, qPrintable(context));
            for (const QString& field : sheet.signatureFields)
                QVERIFY2(text.count(field + u':') == (last ? 2 : 0), qPrintable(context));
            // The choice yields one of the two flags, which is then set. A last page without a row
            // means the signatures stand alone.
            if (last)
                (text.contains(QLatin1String("Row ")) ? besideRows : alone) = true;
            all += text;
        }
        // Every row once, in order.
        qsizetype at = 0;
        for (int i = 0; i < rows; ++i) {
            // The value and the line break belong to the search text, so "Row 1" does not match
            // "Row 10".
            const qsizetype found = all.indexOf(QStringLiteral("Row %1 value\n").arg(i), at);
            QVERIFY2(found >= at, qPrintable(QStringLiteral("Row %1 of %2").arg(i).arg(rows)));
            at = found;
        }
    }
    // Both endings must have occurred. If a change of layout makes one disappear, the range of
    // rows above no longer covers it and has to be adjusted.
    QVERIFY(besideRows);
    QVERIFY(alone);
}

void TestSheetPdf::pdfAddedToTheName() {
    const Result<QString> path =
        saveCommissioningSheet(sampleSheet(1), m_dir->filePath(QStringLiteral("Plant")), AtLink::Refuse, m_renderer);
    QVERIFY(path);
    // The returned path is the name actually used, with the suffix, so callers must go on with it
    // and not with the name they passed.
    QCOMPARE(*path, m_dir->filePath(QStringLiteral("Plant.pdf")));
    QVERIFY(QFileInfo(*path).isFile());
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("Plant"))));
}

void TestSheetPdf::linkRefusedUnlessChosen() {
    const QString target = m_dir->filePath(QStringLiteral("target.pdf"));
    const QString link = m_dir->filePath(QStringLiteral("link.pdf"));
    QVERIFY(TestFiles::write(target, "earlier"));
    QVERIFY(QFile::link(target, link));

    const Result<QString> refused = saveCommissioningSheet(sampleSheet(1), link, AtLink::Refuse, m_renderer);
    QVERIFY(!refused);
    QCOMPARE(refused.failure().kind, Failure::Kind::Io);
    // The refusal must come before anything is written: the file behind the link still has its old
    // content.
    QCOMPARE(TestFiles::read(target), QByteArray("earlier"));

    const Result<QString> chosen = saveCommissioningSheet(sampleSheet(1), link, AtLink::ReplaceTarget, m_renderer);
    QVERIFY2(chosen, qPrintable(chosen.error()));
    // The link itself stays, and the PDF is in the file it points to; replacing the link by a
    // plain file would fail here.
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(TestFiles::read(target).startsWith("%PDF-"));
}

void TestSheetPdf::failedWriteKeepsEarlierFile() {
    const QString path = m_dir->filePath(QStringLiteral("kept.pdf"));
    QVERIFY(TestFiles::write(path, "earlier"));
    // Declared outside the block because it is set inside and read after it. It starts as a
    // success, so the check below passes only if the save reported a failure.
    Result<QString> saved = QString();
    {
        FAIL_SAVES_IN(failure, m_dir->path());
        saved = saveCommissioningSheet(sampleSheet(1), path, AtLink::Refuse, m_renderer);
    }
    QVERIFY(!saved);
    QCOMPARE(saved.failure().kind, Failure::Kind::Io);
    QCOMPARE(TestFiles::read(path), QByteArray("earlier"));
    // Hidden files are listed too, so a temporary file left over from the failed save would show
    // up under whatever name it has.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.pdf")});
}

// The class with Q_OBJECT is defined in this source file, so the output of moc is included here,
// after the class it refers to.
QTEST_MAIN(TestSheetPdf)
#include "tst_SheetPdf.moc"
