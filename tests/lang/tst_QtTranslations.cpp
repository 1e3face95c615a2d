#include "TestFiles.h"
#include "base/SaveFile.h"
#include "base/XmlReading.h"
#include "lang/QtTranslations.h"
#include "lang/ULanguage.h"
#include "seams/LocaleFileModel.h"
#include "seams/Prompts.h"
#include "workspace/Workspace.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace Qt::StringLiterals;

// Qt's own texts, the buttons of the message boxes among them, follow the chosen language, and so do
// the dates and sizes of its file dialog; the text table speaks for the lower layers.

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
    const bool answer = prompts.question(nullptr, QStringLiteral("?"), Prompts::Default::Yes);
    Q_UNUSED(answer);
    return shown;
}

void useLanguage(const QString& language) {
    Workspace ws;
    ws.Language_Dir = DataDir;
    ws.Language_Name = language;
    Init_Language(ws);
}

// What Qt's own file dialog shows for the file of that name in directory: its size, type and date.
QStringList fileDialogRow(const QString& directory, const QString& name) {
    QStringList row;
    QTimer::singleShot(0, [&row, &name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        // The file system model reads the directory in the background.
        QAbstractItemModel* model = view ? view->model() : nullptr;
        if (model) {
            QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(view->rootIndex()) > 0, 5000);
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                if (model->index(r, 0, view->rootIndex()).data().toString() != name)
                    continue;
                for (int c = 1; c < 4; ++c)
                    row.append(model->index(r, c, view->rootIndex()).data().toString());
            }
        }
        dialog->reject();
    });
    MessageBoxPrompts prompts;
    const QString chosen = prompts.saveFileName(nullptr, directory, QStringLiteral("All (*)"));
    Q_UNUSED(chosen);
    return row;
}

} // namespace

class tst_QtTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void messageBoxButtons_data();
    void messageBoxButtons();
    void languageWithoutLocaleFallsBackToQtsEnglish();
    void fileDialogFollowsTheLanguage_data();
    void fileDialogFollowsTheLanguage();
    void fileDialogShowsItsColumnsWhole_data();
    void fileDialogShowsItsColumnsWhole();
    void eachFileDialogOpensAsItWasLeft();
    void fileDates_data();
    void fileDates();
    void tableSpeaksForTheLowerLayers_data();
    void tableSpeaksForTheLowerLayers();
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

void tst_QtTranslations::fileDialogFollowsTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("folder");
    // German months and decimal comma; Qt names a folder in German itself (on Windows with its word
    // for Explorer's "File Folder"), the table in Italian.
#ifdef Q_OS_WIN
    const QString germanFolder = u"Ordner"_s;
#else
    const QString germanFolder = u"Verzeichnis"_s;
#endif
    QTest::addRow("Deutsch") << u"Deutsch"_s << u"1,50 KiB"_s << u"März"_s << germanFolder;
    QTest::addRow("Italiano") << u"Italiano"_s << u"1,50 KiB"_s << u"mar"_s << u"Cartella"_s;
    QTest::addRow("English") << u"English"_s << u"1.50 KiB"_s << u"Mar"_s << u"Folder"_s;
}

// Qt's own file dialog shows sizes, dates and the type of a folder in the chosen language, not in
// the system's.
void tst_QtTranslations::fileDialogFollowsTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, size);
    QFETCH(QString, month);
    QFETCH(QString, folder);
    useLanguage(language);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"sheet.pdf"_s);
    QVERIFY(TestFiles::write(file, QByteArray(1536, 'x')));
    QFile touched(file);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(QDateTime(QDate(2024, 3, 15), QTime(10, 30)), QFileDevice::FileModificationTime));
    touched.close();
    QVERIFY(QDir(dir.path()).mkdir(u"plans"_s));

    const QStringList row = fileDialogRow(dir.path(), u"sheet.pdf"_s);
    QCOMPARE(row.size(), 3);
    QCOMPARE(row.at(0), size);
    QVERIFY2(row.at(2).contains(month) && row.at(2).contains(u"2024"_s), qPrintable(row.at(2)));
    if (QFileInfo::exists(qtTranslationsFile(QStringLiteral("de"))) || language != u"Deutsch"_s)
        QCOMPARE(fileDialogRow(dir.path(), u"plans"_s).value(1), folder);
}

void tst_QtTranslations::fileDialogShowsItsColumnsWhole_data() {
    QTest::addColumn<QString>("language");
    for (const QString& language : {u"English"_s, u"Deutsch"_s, u"Italiano"_s, u"Español"_s})
        QTest::newRow(qPrintable(language)) << language;
}

// Qt's own file dialog opens wide enough that its size, type and date columns show their texts whole,
// the longest dates of the year among them, without a scroll bar across.
void tst_QtTranslations::fileDialogShowsItsColumnsWhole() {
    QFETCH(QString, language);
    useLanguage(language);
    QTemporaryDir dir;
    QStringList names;
    for (int month = 1; month <= 12; ++month) {
        const QString name = u"Line %1 commissioning sheet.pdf"_s.arg(month);
        QVERIFY(TestFiles::write(dir.filePath(name), QByteArray(qsizetype(month) * 150000, 'x')));
        QFile touched(dir.filePath(name));
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(
            touched.setFileTime(QDateTime(QDate(2026, month, 28), QTime(22, 58)), QFileDevice::FileModificationTime));
        names.append(name);
    }
    QVERIFY(QDir(dir.path()).mkdir(u"plans"_s));

    QStringList problems;
    int rows = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Closed whatever is found, so that a failure cannot leave the test waiting.
        const auto close = qScopeGuard([dialog] { dialog->reject(); });
        auto* view = dialog->findChild<QTreeView*>(u"treeView"_s);
        if (!view)
            return;
        QAbstractItemModel* model = view->model();
        // The twelve sheets and the folder; the file system model reads them in the background.
        QDeadlineTimer deadline(5000);
        while (model->rowCount(view->rootIndex()) < 13 && !deadline.hasExpired())
            QTest::qWait(10);
        rows = model->rowCount(view->rootIndex());
        const QHeaderView* header = view->header();
        // What an entry's text needs: its width and the margins the view keeps at either side.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (int column = 1; column < 4; ++column) {
            for (int row = 0; row < rows; ++row) {
                const QString text = model->index(row, column, view->rootIndex()).data().toString();
                const int needs = view->fontMetrics().horizontalAdvance(text) + margins;
                if (needs > header->sectionSize(column))
                    problems.append(u"column %1: \"%2\" needs %3 px, has %4"_s.arg(column).arg(text).arg(needs).arg(
                        header->sectionSize(column)));
            }
        }
        int columns = 0;
        for (int column = 0; column < 4; ++column)
            columns += header->sectionSize(column);
        if (columns > view->viewport()->width())
            problems.append(u"the columns need %1 px, the list has %2"_s.arg(columns).arg(view->viewport()->width()));
        if (view->horizontalScrollBar()->maximum() > 0)
            problems.append(u"a scroll bar across"_s);
    });
    MessageBoxPrompts prompts;
    (void)prompts.saveFileName(nullptr, dir.path(), u"PDF (*.pdf)"_s);
    QCOMPARE(rows, 13);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// Each file dialog (saving or opening, and the kind of file, in whatever language) opens again as the
// user left it: its size and its view.
void tst_QtTranslations::eachFileDialogOpensAsItWasLeft() {
    useLanguage(u"English"_s);
    QTemporaryDir dir;
    MessageBoxPrompts prompts;
    struct Seen {
        QSize size;
        QFileDialog::ViewMode mode = QFileDialog::Detail;
    };
    const auto open = [&](bool save, const QString& filter, const std::function<void(QFileDialog*)>& change) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = {dialog->size(), dialog->viewMode()};
            if (change)
                change(dialog);
            dialog->reject();
        });
        if (save)
            (void)prompts.saveFileName(nullptr, dir.path(), filter);
        else
            (void)prompts.openFileName(nullptr, dir.path(), filter);
        return seen;
    };
    const Seen first = open(true, u"PDF document (*.pdf)"_s, [](QFileDialog* dialog) {
        dialog->resize(dialog->width() + 211, dialog->height() + 97);
        dialog->setViewMode(QFileDialog::List);
    });
    QVERIFY(first.size.isValid());
    const QSize left = first.size + QSize(211, 97);
    // The same dialog in another language.
    const Seen again = open(true, u"PDF-Dokument (*.pdf)"_s, {});
    QCOMPARE(again.size, left);
    QCOMPARE(again.mode, QFileDialog::List);
    // Other dialogs keep their own.
    for (const auto& [save, filter] : {std::pair{false, u"PDF document (*.pdf)"_s}, {true, u"GSD file (*.gsd)"_s}}) {
        const Seen other = open(save, filter, {});
        QCOMPARE(other.size, first.size);
        QCOMPARE(other.mode, QFileDialog::Detail);
    }
}

void tst_QtTranslations::fileDates_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown");
    QTest::addRow("de") << u"de"_s << u"15. März 2024 10:30"_s;
    QTest::addRow("it") << u"it"_s << u"15 mar 2024 10:30"_s;
    QTest::addRow("es") << u"es"_s << u"15 de mar de 2024 10:30"_s;
    QTest::addRow("en") << u"en"_s << u"Mar 15, 2024 10:30 AM"_s;
}

// The date as wide as a column: the month's short name, no weekday, in the locale's order.
void tst_QtTranslations::fileDates() {
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    QCOMPARE(fileDateText(QDateTime(QDate(2024, 3, 15), QTime(10, 30)), QLocale(locale)), shown);
}

void tst_QtTranslations::tableSpeaksForTheLowerLayers_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("notXml");
    QTest::addColumn<QString>("cannotWrite");
    QTest::addRow("Deutsch") << u"Deutsch"_s << u"\"%1\" ist keine gültige XML-Datei: "_s
                             << u"\"%1\" kann nicht geschrieben werden: "_s;
    QTest::addRow("Español") << u"Español"_s << u"\"%1\" no es un archivo XML válido: "_s
                             << u"No se puede escribir \"%1\": "_s;
    QTest::addRow("English") << u"English"_s << u"\"%1\" is not a valid XML file: "_s << u"Cannot write \"%1\": "_s;
}

// The files' rules lie below the text table; their messages come in the chosen language all the same,
// the system's own words after them.
void tst_QtTranslations::tableSpeaksForTheLowerLayers() {
    QFETCH(QString, language);
    QFETCH(QString, notXml);
    QFETCH(QString, cannotWrite);
    useLanguage(language);
    QTemporaryDir dir;
    const QString broken = dir.filePath(u"broken.xml"_s);
    QVERIFY(TestFiles::write(broken, "<FabricatorConfiguration>"));
    const Result<XmlReading> read = XmlReading::loadFile(broken, 1024);
    QVERIFY(!read);
    QVERIFY2(read.error().startsWith(notXml.arg(QDir::toNativeSeparators(broken))), qPrintable(read.error()));

    const QString missing = dir.filePath(u"missing/file.xml"_s);
    const Result<void> saved = saveFileWhole(missing, "x");
    QVERIFY(!saved);
    QVERIFY2(saved.error().startsWith(cannotWrite.arg(QDir::toNativeSeparators(missing))), qPrintable(saved.error()));
}

QTEST_MAIN(tst_QtTranslations)
#include "tst_QtTranslations.moc"
