#include "TestFiles.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The shipped translations against docs/glossary.md: no text of a language uses a word that the
// language's table there rules out, so that each thing keeps one word in every window.

namespace {

const QString DataDir = QStringLiteral(FABRICATOR_LANGUAGE_DATA);

// The words in backticks in the column "never" of each language's table, by the language's name
// (the heading of its section, the name of its file).
QHash<QString, QStringList> ruledOutWords(const QString& glossary) {
    QHash<QString, QStringList> words;
    QString language;
    int row = 0;
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    for (const QString& line : glossary.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## "))) {
            language = line.mid(3).trimmed();
            row = 0;
            continue;
        }
        if (language.isEmpty() || !line.startsWith(QLatin1Char('|'))) {
            row = 0;
            continue;
        }
        // The heading row and the row under it name no words.
        if (++row <= 2)
            continue;
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 5)
            continue;
        for (const QRegularExpressionMatch& match : quoted.globalMatch(cells.at(3)))
            words[language].append(match.captured(1));
    }
    return words;
}

// The texts a language file sets, by their numbers.
QMap<int, QString> textsOf(const QString& path) {
    Workspace ws;
    Load_Default_Texts(ws);
    ws.Lang_Texts.fill(QString());
    ws.Added_Texts.fill(QString());
    if (!readLanguageFile(ws, path))
        return {};
    QMap<int, QString> texts;
    for (int i = 0; i < ws.Lang_Texts.size(); ++i) {
        if (!ws.Lang_Texts.at(i).isEmpty())
            texts.insert(i, ws.Lang_Texts.at(i));
    }
    for (int i = 0; i < ws.Added_Texts.size(); ++i) {
        if (!ws.Added_Texts.at(i).isEmpty())
            texts.insert(Workspace::First_Added_Text + i, ws.Added_Texts.at(i));
    }
    return texts;
}

// "text N: ..." for each text that holds the word, in any letter case.
QStringList textsWith(const QMap<int, QString>& texts, const QString& word) {
    QStringList found;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (it.value().contains(word, Qt::CaseInsensitive))
            found.append(QStringLiteral("text %1: %2").arg(it.key()).arg(it.value()));
    }
    return found;
}

QStringList translations() {
    QStringList names;
    for (const QString& file : QDir(DataDir).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name)) {
        if (file != QLatin1String("English.lng"))
            names.append(file.chopped(4));
    }
    return names;
}

} // namespace

class TestGlossary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTranslationHasItsTable();
    void wordRuledOutIsFound();
    void noTextUsesAWordRuledOut_data();
    void noTextUsesAWordRuledOut();
    void oneCaptionForEachButton_data();
    void oneCaptionForEachButton();

private:
    QHash<QString, QStringList> m_words;
};

void TestGlossary::initTestCase() {
    m_words = ruledOutWords(QString::fromUtf8(TestFiles::read(QStringLiteral(FABRICATOR_GLOSSARY))));
}

void TestGlossary::everyTranslationHasItsTable() {
    QVERIFY(!translations().isEmpty());
    for (const QString& language : translations())
        QVERIFY2(!m_words.value(language).isEmpty(), qPrintable(language));
}

// The check itself, over a file of its own: the word is found inside a longer one and in another case.
void TestGlossary::wordRuledOutIsFound() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Own.lng"));
    QVERIFY(TestFiles::write(path, "STR18 = Fehler! Konfiguration ungültig\r\n"
                                   "STR30 = Fehler! Der PROJEKTNAME ist ungültig\r\n"
                                   "STR1024 = Inbetriebnahmeprotokoll\r\n"));
    QCOMPARE(textsWith(textsOf(path), QStringLiteral("Projekt")),
             QStringList{QStringLiteral("text 30: Fehler! Der PROJEKTNAME ist ungültig")});
    QVERIFY(m_words.value(QStringLiteral("Deutsch")).contains(QStringLiteral("Projekt")));
}

void TestGlossary::noTextUsesAWordRuledOut_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("word");
    for (const QString& language : translations()) {
        for (const QString& word : m_words.value(language))
            QTest::addRow("%s: %s", qPrintable(language), qPrintable(word)) << language << word;
    }
}

void TestGlossary::noTextUsesAWordRuledOut() {
    QFETCH(QString, language);
    QFETCH(QString, word);
    const QMap<int, QString> texts = textsOf(DataDir + u'/' + language + QStringLiteral(".lng"));
    QVERIFY(texts.size() > 500);
    const QStringList found = textsWith(texts, word);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestGlossary::oneCaptionForEachButton_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<int>>("captions");
    using namespace TextIndex;
    const QList<std::pair<const char*, QList<int>>> buttons = {
        {"Next", {Options::Next, BootSer::Next, BootTcp::Next}},
        {"OK", {NewProject::Ok, OpenConf::Ok, Options::Ok, ParGen::Ok}},
        {"Cancel",
         {NewProject::Cancel, OpenConf::Cancel, Options::Cancel, ParGen::Cancel, BootSer::Cancel, BootTcp::Cancel}},
    };
    const QStringList languages = translations() << QStringLiteral("English");
    for (const QString& language : languages) {
        for (const auto& [button, captions] : buttons)
            QTest::addRow("%s: %s", qPrintable(language), button) << language << captions;
    }
}

// The same button has the same caption in every window.
void TestGlossary::oneCaptionForEachButton() {
    QFETCH(QString, language);
    QFETCH(QList<int>, captions);
    const QMap<int, QString> texts = textsOf(DataDir + u'/' + language + QStringLiteral(".lng"));
    for (const int caption : captions)
        QVERIFY2(texts.value(caption) == texts.value(captions.first()),
                 qPrintable(QStringLiteral("text %1: %2, text %3: %4")
                                .arg(caption)
                                .arg(texts.value(caption))
                                .arg(captions.first())
                                .arg(texts.value(captions.first()))));
}

QTEST_MAIN(TestGlossary)
#include "tst_Glossary.moc"
