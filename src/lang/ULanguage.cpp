#include "lang/ULanguage.h"

#include "base/BoundedRead.h"
#include "base/FileNames.h"
#include "base/IntText.h"
#include "base/TrimBlanks.h"
#include "lang/DefaultTexts.h"
#include "lang/QtTranslations.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <string>

namespace {

const QChar Pilcrow(0x00B6);

// Code points of bytes 0x80 to 0x9F in Windows-1252; the rest of the page equals Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

// The decoder lets a lone surrogate of UTF-16 through and turns a last odd byte into a replacement
// character; such a file is as undecodable as a broken UTF-8 one.
std::optional<QString> decodeStrict(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    if (encoding != QStringConverter::Utf8 && bytes.size() % 2 != 0)
        return std::nullopt;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || !text.isValidUtf16())
        return std::nullopt;
    return text;
}

// A byte-order mark selects UTF-8 or UTF-16; without one the bytes are UTF-8 when they are valid
// UTF-8, otherwise Windows-1252, the code page such files are written in on their home platform.
std::optional<QString> decodeLanguageBytes(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return decodeStrict(QStringConverter::Utf8, view.sliced(3));
    if (view.startsWith("\xFF\xFE"))
        return decodeStrict(QStringConverter::Utf16LE, view.sliced(2));
    if (view.startsWith("\xFE\xFF"))
        return decodeStrict(QStringConverter::Utf16BE, view.sliced(2));
    if (auto utf8 = decodeStrict(QStringConverter::Utf8, view))
        return utf8;
    return decodeCp1252(bytes);
}

// A text whose blanks at either end the loader would trim is framed with pilcrows.
bool needsFrame(const QString& text) {
    return text.isEmpty() || trimBlanks(text).size() != text.size();
}

// A built-in text without a copy: the table's strings live as long as the program, and a language
// file replaces most of them at once.
QString builtInText(const char16_t* text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text),
                                qsizetype(std::char_traits<char16_t>::length(text)));
}

// Where the first "/#/" of text starts, or -1. Its middle character is looked for first: a search for
// one character is much cheaper than one for three, and the loader does it for every line.
qsizetype commentStart(QStringView text) {
    for (qsizetype at = text.indexOf(u'#'); at >= 0; at = text.indexOf(u'#', at + 1)) {
        if (at > 0 && at + 1 < text.size() && text[at - 1] == u'/' && text[at + 1] == u'/')
            return at - 1;
    }
    return -1;
}

} // namespace

void Load_Default_Texts(Workspace& ws) {
    ws.Lang_Texts.clear();
    ws.Lang_Texts.reserve(DefaultTextCount);
    for (const char16_t* text : DefaultTexts)
        ws.Lang_Texts.append(builtInText(text));
    ws.Lang_Count = DefaultTextCount;
    ws.Added_Texts.clear();
    ws.Added_Texts.reserve(AddedTextCount);
    for (const char16_t* text : AddedTexts)
        ws.Added_Texts.append(builtInText(text));
    ws.Language_Locale.clear();
}

void Load_Language_File(Workspace& ws, const QString& path) {
    (void)readLanguageFile(ws, path);
}

Result<void> readLanguageFile(Workspace& ws, const QString& path) {
    const Result<QByteArray> bytes = readBoundedFile(path, ReadLimit::LanguageFile);
    if (!bytes)
        return bytes.failure();
    const std::optional<QString> content = decodeLanguageBytes(*bytes);
    if (!content)
        return ioFailure(QStringLiteral("Cannot read \"%1\": it is not text in the encoding its byte-order mark names")
                             .arg(QDir::toNativeSeparators(path)));

    // Lines end with CR LF, LF or CR.
    qsizetype start = 0;
    const QStringView all(*content);
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n')
            ++end;
        LanguageFile::applyLine(ws, all.mid(start, end - start));
        if (end < all.size() && all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return succeeded();
}

QLocale languageLocale(const Workspace& ws) {
    QLocale locale = ws.Language_Locale.isEmpty() ? QLocale::c() : QLocale(ws.Language_Locale);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

bool isLanguageName(const QString& name) {
    return isPlainFileName(name);
}

void Init_Language(Workspace& ws) {
    Load_Default_Texts(ws);
    // A name from the settings file or the command line never leads out of LANGUAGE.
    ws.Language_Problem.clear();
    // A link or anything else in the file's place counts as there, so that the reader says what it is.
    const auto present = [](const QString& path) { return QFileInfo(path).isSymLink() || QFileInfo::exists(path); };
    // A language the workspace lacks is read where the programs keep the ones they ship with.
    const auto fileOf = [&ws, &present](const QString& language) {
        const QString own = ws.Language_Dir + QLatin1Char('/') + language + QStringLiteral(".lng");
        const QString shipped = ws.Shipped_Language_Dir + QLatin1Char('/') + language + QStringLiteral(".lng");
        return present(own) || ws.Shipped_Language_Dir.isEmpty() || !present(shipped) ? own : shipped;
    };
    const QString chosen = fileOf(ws.Language_Name);
    const bool named = isLanguageName(ws.Language_Name);
    if (named && present(chosen)) {
        if (const Result<void> loaded = readLanguageFile(ws, chosen); !loaded)
            ws.Language_Problem = loaded.error();
    } else {
        if (ws.Language_Name != QLatin1String("English"))
            ws.Language_Problem = named ? QStringLiteral("Cannot read \"%1\": the file does not exist")
                                              .arg(QDir::toNativeSeparators(chosen))
                                        : QStringLiteral("\"%1\" is not the name of a language file in \"%2\"")
                                              .arg(ws.Language_Name, QDir::toNativeSeparators(ws.Language_Dir));
        ws.Language_Name = QStringLiteral("English");
        const QString english = fileOf(QStringLiteral("English"));
        if (present(english)) {
            const Result<void> loaded = readLanguageFile(ws, english);
            if (!loaded && ws.Language_Problem.isEmpty())
                ws.Language_Problem = loaded.error();
        }
    }
    // Qt's own texts (the buttons of message boxes, the file dialog) follow the chosen language; the
    // table fills in what Qt's translation leaves in English, and speaks for the lower layers.
    installTableTranslations(ws);
    installQtTranslations(ws.Language_Locale);
}

namespace LanguageFile {

namespace {

// A text line: "STR", its number, "=" and its text.
struct TextLine {
    int number = -1;
    QStringView text;
};

// The number and text of a line, or nothing when it is no text line or its text is empty.
std::optional<TextLine> textLine(QStringView rawLine) {
    const QStringView line = trimBlanks(rawLine);
    if (!line.startsWith(u"STR"))
        return std::nullopt;

    // The index is what stands between "STR" and the character just before the first "=".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    const QStringView indexText = equals > 4 ? trimBlanks(line.mid(3, equals - 4)) : QStringView();
    const int number = intTextOr(indexText, -1);
    if (number < 0)
        return std::nullopt;

    QStringView value = trimBlanks(line.mid(equals + 1));
    if (value.isEmpty())
        return std::nullopt;
    if (const qsizetype comment = commentStart(value); comment >= 0) {
        value = trimBlanks(value.left(comment));
        if (value.isEmpty())
            return std::nullopt;
    }
    if (value.startsWith(Pilcrow))
        value = value.mid(1);
    if (const qsizetype frameEnd = value.indexOf(Pilcrow); frameEnd >= 0)
        value = value.left(frameEnd);
    return TextLine{number, value};
}

// Sets the text of the line when its number is one of first to first + count - 1, the texts held
// from position 0.
bool applyLineTo(QStringList& texts, int first, int count, const TextLine& line) {
    const int index = line.number - first;
    if (line.number < first || index >= count || index >= texts.size())
        return false;
    texts[index] = line.text.toString();
    return true;
}

} // namespace

bool applyLine(QStringList& texts, int count, QStringView line) {
    const std::optional<TextLine> parsed = textLine(line);
    return parsed && applyLineTo(texts, 0, count, *parsed);
}

bool applyLine(Workspace& ws, QStringView line) {
    if (const std::optional<QString> locale = localeOf(line)) {
        ws.Language_Locale = *locale;
        return true;
    }
    // The line is read once, for both the original texts and those of additions.
    const std::optional<TextLine> parsed = textLine(line);
    return parsed && (applyLineTo(ws.Lang_Texts, 0, ws.Lang_Count, *parsed) ||
                      applyLineTo(ws.Added_Texts, Workspace::First_Added_Text, int(ws.Added_Texts.size()), *parsed));
}

std::optional<QString> localeOf(QStringView rawLine) {
    const QStringView line = trimBlanks(rawLine);
    if (!line.startsWith(u"LOCALE"))
        return std::nullopt;
    const QStringView rest = trimBlanks(line.mid(6));
    if (!rest.startsWith(u'='))
        return std::nullopt;
    // A language code with an optional territory: "de", "pt_BR", "zh-Hant".
    const QStringView name = trimBlanks(rest.mid(1));
    if (name.isEmpty() || name.size() > 16)
        return std::nullopt;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_' && c != u'-')
            return std::nullopt;
    }
    return name.toString();
}

QByteArray write(const QStringList& texts, const QStringList& addedTexts, const QString& locale) {
    QString out;
    if (!locale.isEmpty())
        out += QStringLiteral("LOCALE = %1\r\n").arg(locale);
    const auto writeText = [&out](qsizetype number, const QString& text) {
        out += QStringLiteral("STR%1 = ").arg(number);
        out += needsFrame(text) ? Pilcrow + text + Pilcrow : text;
        out += QStringLiteral("\r\n");
    };
    for (qsizetype i = 0; i < texts.size(); ++i)
        writeText(i, texts.at(i));
    for (qsizetype i = 0; i < addedTexts.size(); ++i)
        writeText(Workspace::First_Added_Text + i, addedTexts.at(i));
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace LanguageFile
