#include "lang/QtTranslations.h"
#include "lang/ULanguage.h"
#include "seams/Prompts.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Qt's own texts, the buttons of the message boxes among them, follow the chosen language.

namespace {

const QString DataDir = QStringLiteral(FABRICATOR_LANGUAGE_DATA);

struct Shown {
    QString yes;
    QString no;
    QString title;
};

// Asks a question through the real box and reads its buttons before answering No.
Shown askAndRead() {
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.yes = box->button(QMessageBox::Yes)->text();
        shown.no = box->button(QMessageBox::No)->text();
        shown.title = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    MessageBoxPrompts prompts;
    const bool answer = prompts.question(nullptr, QStringLiteral("?"));
    Q_UNUSED(answer);
    return shown;
}

} // namespace

class tst_QtTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void messageBoxButtons_data();
    void messageBoxButtons();
    void languageWithoutLocaleFallsBackToQtsEnglish();
};

void tst_QtTranslations::initTestCase() {
    QApplication::setApplicationName(QStringLiteral("Fabricator"));
}

void tst_QtTranslations::messageBoxButtons_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addRow("Deutsch") << "Deutsch"
                             << "de"
                             << "&Ja"
                             << "&Nein";
    QTest::addRow("Italiano") << "Italiano"
                              << "it" << QStringLiteral("&Sì") << "&No";
    QTest::addRow("Español") << QStringLiteral("Español") << "es" << QStringLiteral("&Sí") << "&No";
    // Back to English at run time: the translation installed before is removed.
    QTest::addRow("English") << "English"
                             << "en"
                             << "&Yes"
                             << "&No";
}

void tst_QtTranslations::messageBoxButtons() {
    QFETCH(QString, language);
    QFETCH(QString, locale);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    if (!QFileInfo::exists(qtTranslationsFile(locale)))
        QSKIP(qPrintable(QStringLiteral("Qt's translations are not installed (%1 is missing; Debian package "
                                        "qt6-translations-l10n)")
                             .arg(qtTranslationsFile(locale))));

    Workspace ws;
    ws.Language_Dir = DataDir;
    ws.Language_Name = language;
    Init_Language(ws);
    QCOMPARE(ws.Language_Locale, locale);
    const Shown shown = askAndRead();
    QCOMPARE(shown.yes, yes);
    QCOMPARE(shown.no, no);
    // The box names the program in its caption.
    QCOMPARE(shown.title, QStringLiteral("Fabricator"));
}

void tst_QtTranslations::languageWithoutLocaleFallsBackToQtsEnglish() {
    if (!QFileInfo::exists(qtTranslationsFile(QStringLiteral("de"))))
        QSKIP("Qt's German translations are not installed (Debian package qt6-translations-l10n)");
    Workspace ws;
    ws.Language_Dir = DataDir;
    ws.Language_Name = QStringLiteral("Deutsch");
    Init_Language(ws);
    QCOMPARE(askAndRead().yes, QStringLiteral("&Ja"));

    // A language file of an older kind names no locale.
    QVERIFY(!installQtTranslations(QString()));
    QCOMPARE(askAndRead().yes, QStringLiteral("&Yes"));
}

QTEST_MAIN(tst_QtTranslations)
#include "tst_QtTranslations.moc"
