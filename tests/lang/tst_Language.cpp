/*
 * Tests the table of interface texts: its built-in content, the rules for reading language files,
 * their encodings, the fallback to English and the writing of a file that loads back unchanged.
 * Most tests write a small .lng file into a temporary language directory, load it over the
 * built-in table and compare only the differences, as collected by changes(). Some go straight to
 * the file loader, while others go through Init_Language, which looks the file up by language name
 * and starts again from the built-in texts. The workspace holds two tables, one indexed from 0 to
 * 367 and one for added texts from 1000 on.
 */
#include "TestFiles.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The texts that differ from the built-in table, as "index=text" lines joined by "|".
QString changes(const Workspace& ws) {
    // Compares against a freshly loaded default table. The loops run over the sizes in ws, so a
    // table that lost entries would show no difference for them; this is why tests also check the
    // size of 368.
    Workspace defaults;
    Load_Default_Texts(defaults);
    QStringList result;
    for (int i = 0; i < ws.Lang_Texts.size(); ++i) {
        if (ws.Lang_Texts.at(i) != defaults.Lang_Texts.at(i))
            result.append(QStringLiteral("%1=%2").arg(i).arg(ws.Lang_Texts.at(i)));
    }
    // Added texts are reported under their file index, not their list position: position 1 appears
    // as 1001. They come after the main table whatever their order in the file.
    for (int i = 0; i < ws.Added_Texts.size(); ++i) {
        if (ws.Added_Texts.at(i) != defaults.Added_Texts.at(i))
            result.append(QStringLiteral("%1=%2").arg(Workspace::First_Added_Text + i).arg(ws.Added_Texts.at(i)));
    }
    return result.join(QLatin1Char('|'));
}

// Encodes without a byte order mark, which the callers put in front. For example, the euro sign
// U+20AC becomes AC 20 in little endian and 20 AC in big endian.
QByteArray utf16(const QString& text, QSysInfo::Endian endian) {
    QByteArray bytes;
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(endian == QSysInfo::LittleEndian ? low : high);
        bytes.append(endian == QSysInfo::LittleEndian ? high : low);
    }
    return bytes;
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void builtInTexts();
    void lineRules_data();
    void lineRules();
    void encodings_data();
    void encodings();
    void unreadableFileLeavesTableComplete();
    void initLanguage_data();
    void initLanguage();
    void switchingBackRestoresEnglish();
    void writtenTableLoadsBackExactly();
    void localeLine_data();
    void localeLine();

private:
    void loadFile(const QByteArray& bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
};

// Runs before every test function and data row. The application directory is set before
// Language_Dir is used, so that the language files land in the temporary directory, and the
// built-in texts are loaded so that a test file has a complete table to overlay.
void TestLanguage::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = Workspace();
    m_ws.setAppDir(m_dir->path());
    QDir().mkpath(m_ws.Language_Dir);
    Load_Default_Texts(m_ws);
}

// Passes the path directly to the loader, without the lookup by name and the English fallback of
// Init_Language.
void TestLanguage::loadFile(const QByteArray& bytes) {
    const QString path = m_ws.Language_Dir + QStringLiteral("/Test.lng");
    QVERIFY(TestFiles::write(path, bytes));
    Load_Language_File(m_ws, path);
}

// Spot checks at the ends of the table and at texts whose outer blanks matter. The comparison is
// exact, so text 9 needs its trailing blank and text 23 is a single blank.
void TestLanguage::builtInTexts() {
    QCOMPARE(m_ws.Lang_Texts.size(), 368);
    QCOMPARE(m_ws.Lang_Count, 368);
    QCOMPARE(m_ws.text(0), QStringLiteral("Begin"));
    QCOMPARE(m_ws.text(9), QStringLiteral("None Configuration Opened "));
    QCOMPARE(m_ws.text(11), QStringLiteral("Opened Configuration of the Converter : "));
    QCOMPARE(m_ws.text(23), QStringLiteral(" "));
    QCOMPARE(m_ws.text(44), QStringLiteral(" / "));
    QCOMPARE(m_ws.text(94), QStringLiteral(" Select Device "));
    QCOMPARE(m_ws.text(212),
             QStringLiteral("Insert the communication Port to use with the Modbus TCP protocol (defaul = 502)"));
    QCOMPARE(m_ws.text(367), QStringLiteral("Read with Input Register"));
    // Must come before the checks below, because last() may not be called on an empty list.
    QVERIFY(!m_ws.Added_Texts.isEmpty());
    QCOMPARE(m_ws.text(1000), QStringLiteral("Finished, exit code "));
    // Added texts start at 1000, so the last one has index 999 plus their number.
    QCOMPARE(m_ws.text(999 + int(m_ws.Added_Texts.size())), m_ws.Added_Texts.last());
    QCOMPARE(m_ws.Language_Locale, QString());
}

void TestLanguage::lineRules_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    QTest::addRow("number, blank, =, blank, word") << QByteArray("STR12 = Word") << "12=Word";
    // The character directly before = is dropped as if it were the separating blank. "12="
    // therefore gives index 1, and with a single digit no number is left, so the line is ignored.
    QTest::addRow("no blank before = loses the last digit") << QByteArray("STR12= Word") << "1=Word";
    QTest::addRow("one digit directly before =") << QByteArray("STR5= Word") << "";
    QTest::addRow("lower-case str") << QByteArray("str12 = Word") << "";
    // Indexes 0 to 367 are valid in the main table; 368 is the first one past it, and the line is
    // skipped without growing the table.
    QTest::addRow("index 368") << QByteArray("STR368 = Word") << "";
    QTest::addRow("index 367") << QByteArray("STR367 = Last") << "367=Last";
    QTest::addRow("negative index") << QByteArray("STR-1 = Word") << "";
    QTest::addRow("text of additions") << QByteArray("STR1000 = Word") << "1000=Word";
    // The same rule as in the main table: 10001 loses its last digit and addresses 1000.
    QTest::addRow("text of additions, no blank before =") << QByteArray("STR10001= Word") << "1000=Word";
    QTest::addRow("between the tables") << QByteArray("STR999 = Word") << "";
    QTest::addRow("past the texts of additions") << QByteArray("STR1999 = Word") << "";
    QTest::addRow("both tables") << QByteArray("STR1001 = B\r\nSTR1 = A\r\n") << "1=A|1001=B";
    QTest::addRow("locale line sets no text") << QByteArray("LOCALE = de\r\nSTR0 = Start") << "0=Start";
    QTest::addRow("index not a number") << QByteArray("STRab = Word") << "";
    // The index follows the integer-text notation with $ for hexadecimal, so $C is 12.
    QTest::addRow("hex index") << QByteArray("STR$C = Word") << "12=Word";
    QTest::addRow("blanks around line") << QByteArray("   STR12 = Word   ") << "12=Word";
    QTest::addRow("blanks around number") << QByteArray("STR  12   = Word") << "12=Word";
    QTest::addRow("tabs as separators") << QByteArray("\tSTR12\t=\tWord\t") << "12=Word";
    QTest::addRow("second = stays in value") << QByteArray("STR12 = a = b") << "12=a = b";
    QTest::addRow("no =") << QByteArray("STR12 Word") << "";
    // An empty value leaves the built-in text in place. To set a text to empty, a line needs a
    // pilcrow, as in the row "one pilcrow".
    QTest::addRow("empty value") << QByteArray("STR12 =   ") << "";
    QTest::addRow("comment after value") << QByteArray("STR12 = Word   /#/ a comment") << "12=Word";
    // The comment is cut off before the value is judged, so this counts as an empty value too.
    QTest::addRow("comment only") << QByteArray("STR12 = /#/ a comment") << "";
    // C2 B6 is the pilcrow in UTF-8. Blanks around a value are normally trimmed; a pilcrow frame
    // keeps them as part of the text.
    QTest::addRow("framed by pilcrows") << QByteArray("STR12 = \xC2\xB6 Word \xC2\xB6") << "12= Word ";
    QTest::addRow("one pilcrow") << QByteArray("STR12 = \xC2\xB6") << "12=";
    // The literal is split because a and b are hex digits and would otherwise be read as part of
    // the \xB6 escape.
    QTest::addRow("text after the frame") << QByteArray("STR12 = \xC2\xB6"
                                                        "a\xC2\xB6"
                                                        "b")
                                          << "12=a";
    // Even without an opening pilcrow, the text ends at the first one found inside it.
    QTest::addRow("pilcrow inside") << QByteArray("STR12 = a\xC2\xB6"
                                                  "b")
                                    << "12=a";
    QTest::addRow("later line wins") << QByteArray("STR12 = A\r\nSTR12 = B") << "12=B";
    QTest::addRow("comments and blank lines")
        << QByteArray("; translation\r\n\r\n[section]\r\nSTR0 = Start\r\n") << "0=Start";
    QTest::addRow("CR, LF and CR LF line ends")
        << QByteArray("STR1 = A\rSTR2 = B\nSTR3 = C\r\nSTR4 = D") << "1=A|2=B|3=C|4=D";
}

void TestLanguage::lineRules() {
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    loadFile(file);
    // Checked before changes(), which cannot notice missing entries.
    QCOMPARE(m_ws.Lang_Texts.size(), 368);
    QCOMPARE(changes(m_ws), expected);
}

void TestLanguage::encodings_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    const QString line = QStringLiteral("STR12 = Größe €");
    const QString result = QStringLiteral("12=Größe €");
    QTest::addRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + line.toUtf8() << result;
    QTest::addRow("UTF-8 without BOM") << line.toUtf8() << result;
    QTest::addRow("UTF-16 LE") << "\xFF\xFE" + utf16(line, QSysInfo::LittleEndian) << result;
    QTest::addRow("UTF-16 BE") << "\xFE\xFF" + utf16(line, QSysInfo::BigEndian) << result;
    // F6 DF is not valid UTF-8, so a file without a byte order mark is read as Windows-1252, where
    // these bytes are ö and ß and 80 is the euro sign.
    QTest::addRow("Windows-1252") << QByteArray("STR12 = Gr\xF6\xDF"
                                                "e \x80")
                                  << result;
    QTest::addRow("Windows-1252 quotes") << QByteArray("STR12 = \x93q\x94 \x85")
                                         << QString::fromUtf16(u"12=\u201Cq\u201D \u2026");
    // A byte order mark settles the encoding. Bytes that do not fit it make the whole file be
    // ignored, with no second try as Windows-1252.
    QTest::addRow("invalid UTF-8 after a UTF-8 BOM") << QByteArray("\xEF\xBB\xBFSTR12 = Gr\xF6\xDF"
                                                                   "e")
                                                     << "";
    // The bytes 00 DC are U+DC00 in little endian, a low surrogate with no high one before it. The
    // explicit length of 2 is needed because the literal begins with a zero byte.
    QTest::addRow("UTF-16 LE with a lone surrogate")
        << "\xFF\xFE" + utf16(line, QSysInfo::LittleEndian) + QByteArray("\x00\xDC", 2) << "";
    QTest::addRow("UTF-16 BE with an odd last byte") << "\xFE\xFF" + utf16(line, QSysInfo::BigEndian) + "\x0A"
                                                     << "";
}

void TestLanguage::encodings() {
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    loadFile(file);
    QCOMPARE(changes(m_ws), expected);
}

// A directory with a .lng name exists but cannot be read as a file, and the second path does not
// exist at all. Both loads must leave the built-in texts untouched.
void TestLanguage::unreadableFileLeavesTableComplete() {
    const QString directory = m_ws.Language_Dir + QStringLiteral("/Folder.lng");
    QVERIFY(QDir().mkpath(directory));
    Load_Language_File(m_ws, directory);
    Load_Language_File(m_ws, m_ws.Language_Dir + QStringLiteral("/Missing.lng"));
    QCOMPARE(m_ws.Lang_Texts.size(), 368);
    QCOMPARE(changes(m_ws), QString());
}

void TestLanguage::initLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("withEnglishFile");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("expected");

    QTest::addRow("language with a file") << "Deutsch" << false << "Deutsch"
                                          << "0=Anfang";
    // The change to text 1 from English.lng must not appear: a language that has its own file is
    // laid over the built-in table only.
    QTest::addRow("language file overlays the built-in table, not English.lng") << "Deutsch" << true << "Deutsch"
                                                                                << "0=Anfang";
    QTest::addRow("missing language falls back to English") << "Klingon" << false << "English"
                                                            << "";
    // When the requested file is missing, English.lng is applied if it exists; without it the
    // plain built-in texts remain.
    QTest::addRow("fallback uses English.lng") << "Klingon" << true << "English"
                                               << "1=First step";
    QTest::addRow("English with its file") << "English" << true << "English"
                                           << "1=First step";
}

void TestLanguage::initLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, withEnglishFile);
    QFETCH(QString, expectedName);
    QFETCH(QString, expected);

    QVERIFY(TestFiles::write(m_ws.Language_Dir + QStringLiteral("/Deutsch.lng"), "STR0 = Anfang\r\n"));
    if (withEnglishFile)
        QVERIFY(TestFiles::write(m_ws.Language_Dir + QStringLiteral("/English.lng"), "STR1 = First step\r\n"));

    m_ws.Language_Name = language;
    Init_Language(m_ws);
    // Init_Language writes the language really in use back into the workspace, so after a fallback
    // the name reads "English".
    QCOMPARE(m_ws.Language_Name, expectedName);
    QCOMPARE(changes(m_ws), expected);
}

void TestLanguage::switchingBackRestoresEnglish() {
    QVERIFY(TestFiles::write(m_ws.Language_Dir + QStringLiteral("/Deutsch.lng"), "STR0 = Anfang\r\nSTR12 = Info\r\n"));
    m_ws.Language_Name = QStringLiteral("Deutsch");
    Init_Language(m_ws);
    QCOMPARE(changes(m_ws), QStringLiteral("0=Anfang|12=Info"));

    // No file exists for this name and there is no English.lng, so the result must be the pure
    // built-in table. Texts 0 and 12 from the German file may not survive the switch.
    m_ws.Language_Name = QStringLiteral("Nowhere");
    Init_Language(m_ws);
    QCOMPARE(m_ws.Language_Name, QStringLiteral("English"));
    QCOMPARE(changes(m_ws), QString());
}

void TestLanguage::writtenTableLoadsBackExactly() {
    QStringList texts = m_ws.Lang_Texts;
    // These entries would suffer in a naive round trip: an empty text, outer blanks, an inner tab,
    // and a text that contains = and characters beyond ASCII.
    texts[5] = QString();
    texts[6] = QStringLiteral("  two blanks  ");
    texts[7] = QStringLiteral("tab\tinside");
    texts[8] = QStringLiteral("Größe = 5 €");
    QStringList added = m_ws.Added_Texts;
    added[0] = QStringLiteral(" framed ");
    const QByteArray file = LanguageFile::write(texts, added);
    QVERIFY(file.startsWith("\xEF\xBB\xBF"
                            "STR0 = Begin\r\n"));
    // Text 23 is a single blank, which trimming would remove on loading, so the writer has to
    // frame it with pilcrows.
    QVERIFY(file.contains("\r\nSTR23 = \xC2\xB6 \xC2\xB6\r\n"));
    // The added texts follow the main table directly, with the index jumping from 367 to 1000.
    QVERIFY(file.contains("STR367 = Read with Input Register\r\nSTR1000 = \xC2\xB6 framed \xC2\xB6\r\n"));
    QVERIFY(file.endsWith(QStringLiteral("STR%1 = %2\r\n").arg(999 + added.size()).arg(added.last()).toUtf8()));

    loadFile(file);
    QCOMPARE(m_ws.Lang_Texts, texts);
    QCOMPARE(m_ws.Added_Texts, added);
}

void TestLanguage::localeLine_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("locale");

    QTest::addRow("language") << QByteArray("LOCALE = de\r\nSTR0 = Anfang\r\n") << "de";
    // Unlike in a STR line, no blank is needed before = here: pt_BR is taken from "LOCALE=pt_BR"
    // and the key is still recognised.
    QTest::addRow("language and territory, anywhere in the file")
        << QByteArray("STR0 = A\r\n  LOCALE=pt_BR  \r\n") << "pt_BR";
    QTest::addRow("later line wins") << QByteArray("LOCALE = de\r\nLOCALE = it\r\n") << "it";
    QTest::addRow("none") << QByteArray("STR0 = Anfang\r\n") << "";
    QTest::addRow("lower case") << QByteArray("locale = de\r\n") << "";
    QTest::addRow("no =") << QByteArray("LOCALE de\r\n") << "";
    QTest::addRow("empty") << QByteArray("LOCALE = \r\n") << "";
    // A value that does not have the form of a locale name is dropped, and the locale stays empty
    // as if the line were absent.
    QTest::addRow("not a locale name") << QByteArray("LOCALE = ../de\r\n") << "";
}

void TestLanguage::localeLine() {
    QFETCH(QByteArray, file);
    QFETCH(QString, locale);
    QVERIFY(TestFiles::write(m_ws.Language_Dir + QStringLiteral("/Deutsch.lng"), file));
    m_ws.Language_Name = QStringLiteral("Deutsch");
    Init_Language(m_ws);
    QCOMPARE(m_ws.Language_Locale, locale);

    // Every load starts again from the built-in table, which names no locale.
    m_ws.Language_Name = QStringLiteral("Nowhere");
    Init_Language(m_ws);
    QCOMPARE(m_ws.Language_Locale, QString());
}

// This main creates no application object, so code tested here must not depend on one.
QTEST_APPLESS_MAIN(TestLanguage)
#include "tst_Language.moc"
