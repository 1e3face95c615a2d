#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

// The language files and flag pictures shipped in data/LANGUAGE.

namespace {

const QString DataDir = QStringLiteral(FABRICATOR_LANGUAGE_DATA);

// A value no shipped text uses, so that a text the file never sets stands out.
const QString Unset = QStringLiteral("\u0001unset\u0001");

// English texts a translation may keep as they are: symbols, product terms and words that read the
// same in the shipped languages.
const QSet<QString> SameInEveryLanguage = {
    QStringLiteral(" "),
    QStringLiteral(" / "),
    QStringLiteral(" Ethernet "),
    QStringLiteral("?"),
    QStringLiteral("OK"),
    QStringLiteral("N"),
    QStringLiteral("Ping"),
    QStringLiteral("Firmware"),
    QStringLiteral("Baudrate"),
    QStringLiteral("GATEWAY"),
    QStringLiteral("Port"),
    QStringLiteral("Position"),
    QStringLiteral("PROFIBUS GSD"),
    // Modbus terms, which engineers keep in English, and number bases spelt alike.
    QStringLiteral("Coils (01)"),
    QStringLiteral("holding register"),
    QStringLiteral("coil"),
    QStringLiteral("Decimal"),
    QStringLiteral("Hexadecimal"),
    // What Italian engineers say, as the glossary has it.
    QStringLiteral("Checksum"),
    QStringLiteral("Slot"),
};

// Texts that may gain a blank where a name is joined to them: the end of the language question, which
// carries the verb in a language that puts it after the names ("... auf Italiano umstellen?").
const QSet<int> MayGainBlanks = {TextIndex::Options::ChangeQuestionEnd};

QStringList builtInTexts() {
    Workspace ws;
    Load_Default_Texts(ws);
    return ws.Lang_Texts;
}

QStringList builtInAddedTexts() {
    Workspace ws;
    Load_Default_Texts(ws);
    return ws.Added_Texts;
}

// The locale each shipped language names, so that Qt's own texts follow it.
const QHash<QString, QString> ShippedLocales = {
    {QStringLiteral("English.lng"), QStringLiteral("en")},
    {QStringLiteral("Italiano.lng"), QStringLiteral("it")},
    {QStringLiteral("Deutsch.lng"), QStringLiteral("de")},
    {QStringLiteral("Español.lng"), QStringLiteral("es")},
};

QStringList filesIn(const QString& pattern) {
    return QDir(DataDir).entryList({pattern}, QDir::Files, QDir::Name);
}

int leadingBlanks(const QString& text) {
    int n = 0;
    while (n < text.size() && text.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

int trailingBlanks(const QString& text) {
    int n = 0;
    while (n < text.size() && text.at(text.size() - 1 - n) == QLatin1Char(' '))
        ++n;
    return n;
}

quint32 littleEndian(const QByteArray& bytes, int offset, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

} // namespace

class TestShippedLanguages : public QObject {
    Q_OBJECT
private slots:
    void everyLanguageHasItsFlag();
    void languageFile_data();
    void languageFile();
    void flag_data();
    void flag();
};

void TestShippedLanguages::everyLanguageHasItsFlag() {
    const QStringList languages = filesIn(QStringLiteral("*.lng"));
    for (const QString& expected : {QStringLiteral("English.lng"), QStringLiteral("Italiano.lng"),
                                    QStringLiteral("Deutsch.lng"), QStringLiteral("Español.lng")})
        QVERIFY2(languages.contains(expected), qPrintable(expected));
    QVERIFY(QFile::exists(DataDir + QStringLiteral("/DefaultFlag.bmp")));
    for (const QString& file : languages) {
        const QString flag = file.chopped(4) + QStringLiteral(".bmp");
        QVERIFY2(QFile::exists(DataDir + QLatin1Char('/') + flag), qPrintable(flag));
    }
}

void TestShippedLanguages::languageFile_data() {
    QTest::addColumn<QString>("file");
    const QStringList files = filesIn(QStringLiteral("*.lng"));
    QVERIFY(!files.isEmpty());
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void TestShippedLanguages::languageFile() {
    QFETCH(QString, file);
    const QString path = DataDir + QLatin1Char('/') + file;
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    // UTF-8 with a byte-order mark and CR LF after every line, nothing else.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString content = decoder.decode(QByteArrayView(bytes).sliced(3));
    QVERIFY(!decoder.hasError());
    QStringList lines = content.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString());

    // The locale first, then one line per text in index order: the numbered texts, then the texts
    // of additions from 1000 upward. Each is applied and sets exactly its own text.
    QVERIFY(ShippedLocales.contains(file));
    QCOMPARE(lines.takeFirst(), QStringLiteral("LOCALE = ") + ShippedLocales.value(file));
    const QStringList english = builtInTexts() + builtInAddedTexts();
    const int numbered = int(builtInTexts().size());
    QCOMPARE(lines.size(), english.size());
    QStringList texts(english.size(), Unset);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int number = i < numbered ? i : Workspace::First_Added_Text + i - numbered;
        QVERIFY2(line.startsWith(QStringLiteral("STR%1 = ").arg(number)), qPrintable(line));
        Workspace ws;
        Load_Default_Texts(ws);
        ws.Lang_Texts = texts.mid(0, numbered);
        ws.Added_Texts = texts.mid(numbered);
        QVERIFY2(LanguageFile::applyLine(ws, line), qPrintable(line));
        const QStringList after = ws.Lang_Texts + ws.Added_Texts;
        QCOMPARE(texts.at(i), Unset);
        QVERIFY2(after.at(i) != Unset, qPrintable(line));
        for (int j = 0; j < texts.size(); ++j) {
            if (j != i)
                QCOMPARE(after.at(j), texts.at(j));
        }
        texts = after;
    }

    // The loader itself, over a table in which no text is set, gives the same table and the locale.
    Workspace ws;
    Load_Default_Texts(ws);
    ws.Lang_Texts.fill(Unset);
    ws.Added_Texts.fill(Unset);
    Load_Language_File(ws, path);
    QCOMPARE(ws.Lang_Texts + ws.Added_Texts, texts);
    QCOMPARE(ws.Language_Locale, ShippedLocales.value(file));

    if (file == QStringLiteral("English.lng")) {
        QCOMPARE(texts, english);
        return;
    }
    for (int i = 0; i < english.size(); ++i) {
        const QString& source = english.at(i);
        const QString& text = texts.at(i);
        const int number = i < numbered ? i : Workspace::First_Added_Text + i - numbered;
        const QByteArray where = QStringLiteral("text %1: \"%2\"").arg(number).arg(text).toUtf8();
        // Texts are joined with names and numbers into messages, so their blanks must stay.
        QVERIFY2(leadingBlanks(text) == leadingBlanks(source) ||
                     (MayGainBlanks.contains(number) && leadingBlanks(text) > leadingBlanks(source)),
                 where.constData());
        QVERIFY2(trailingBlanks(text) == trailingBlanks(source), where.constData());
        QVERIFY2(!text.trimmed().isEmpty() || source.trimmed().isEmpty(), where.constData());
        if (!SameInEveryLanguage.contains(source))
            QVERIFY2(text != source, where.constData());
    }
}

void TestShippedLanguages::flag_data() {
    QTest::addColumn<QString>("file");
    const QStringList files = filesIn(QStringLiteral("*.bmp"));
    QVERIFY(!files.isEmpty());
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void TestShippedLanguages::flag() {
    QFETCH(QString, file);
    const QString path = DataDir + QLatin1Char('/') + file;

    // A plain Windows bitmap: 24 bits a pixel, uncompressed.
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QVERIFY(bytes.size() >= 54);
    QVERIFY(bytes.startsWith("BM"));
    QCOMPARE(littleEndian(bytes, 2, 4), quint32(bytes.size()));
    QCOMPARE(littleEndian(bytes, 14, 4), 40u); // BITMAPINFOHEADER
    QCOMPARE(littleEndian(bytes, 28, 2), 24u); // bits per pixel
    QCOMPARE(littleEndian(bytes, 30, 4), 0u);  // no compression

    QImage image(path);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() <= 48 && image.height() <= 48);

    // The bottom-left colour is drawn transparent: it must frame the flag on every side and never
    // appear inside it.
    const QRgb margin = image.pixel(0, image.height() - 1);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != margin) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    QVERIFY2(right >= 0, "the picture is all margin");
    QVERIFY(left > 0 && top > 0 && right < image.width() - 1 && bottom < image.height() - 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            QVERIFY2(image.pixel(x, y) != margin, qPrintable(QStringLiteral("margin colour at %1,%2").arg(x).arg(y)));
    }
}

QTEST_MAIN(TestShippedLanguages)
#include "tst_ShippedLanguages.moc"
