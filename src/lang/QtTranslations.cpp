/*
 * Feeds Qt's translation lookup from two translators, both children of the application object. One
 * is loaded from a qtbase file and replaced on each call with a new locale; the other is created
 * once and refilled from the workspace's texts. Qt asks the most recently installed translator
 * first, so the order of the install calls decides which one answers when both know a text.
 */
#include "lang/QtTranslations.h"

#include "lang/TextIndex.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// The one translator of Qt's own texts installed, owned by the application.
QPointer<QTranslator> installed;

// The words spoken through Qt's translation that the table gives: the context and source text as
// the code that says them writes them, and the table's text.
struct TableWord {
    const char* context;
    const char* source;
    int text;
};

// Lookup is by exact bytes, so context and source must match the calling code character for
// character, placeholders included; otherwise the table's text is not found.
const TableWord TableWords[] = {
    {"QAbstractFileIconProvider", "Folder", TextIndex::FileDialogFolder},
    // Qt on Windows names a folder as Explorer does.
    {"QAbstractFileIconProvider", "File Folder", TextIndex::FileDialogFolder},
    {"XmlReading", "\"%1\" is not a valid XML file: %2", TextIndex::NotValidXml},
    {"BoundedRead", "Cannot read \"%1\": %2", TextIndex::CannotRead},
    {"SaveFile", "Cannot write \"%1\": %2", TextIndex::CannotWrite},
    {"Journal",
     "The journal \"%1\" was not written by this program (%2): it is left as it is, and nothing it names is changed",
     TextIndex::JournalNotOwn},
    {"WorkspaceLock", "The workspace's lock file \"%1\" cannot be used: %2. Nothing was changed",
     TextIndex::LockFileNotUsable},
};

class TableTranslator : public QTranslator {
public:
    explicit TableTranslator(QObject* parent)
        : QTranslator(parent) {}

    void setTexts(const Workspace& ws) {
        m_texts.clear();
        for (const TableWord& word : TableWords)
            m_texts.insert(key(word.context, word.source), ws.text(word.text));
    }

    // A miss returns a null string, which makes Qt go on to the next translator and finally to the
    // source text.
    QString translate(const char* context, const char* source, const char*, int) const override {
        return m_texts.value(key(context, source));
    }
    // The base class would report empty because no file is loaded, and Qt sends no language change
    // event when an empty translator is installed.
    bool isEmpty() const override { return m_texts.isEmpty(); }

private:
    // The line feed keeps pairs apart: "ab" with "c" and "a" with "bc" get different keys.
    static QByteArray key(const char* context, const char* source) {
        return QByteArray(context) + '\n' + QByteArray(source);
    }

    QHash<QByteArray, QString> m_texts;
};

QPointer<TableTranslator> tableTranslator;

} // namespace

QString qtTranslationsFile(const QString& locale) {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") + locale +
           QStringLiteral(".qm");
}

bool installQtTranslations(const QString& locale) {
    QLocale::setDefault(locale.isEmpty() ? QLocale::system() : QLocale(locale));
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    // Deleting the object also nulls the QPointer, so the early returns below leave nothing marked
    // as installed.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (locale.isEmpty() || !QFileInfo::exists(qtTranslationsFile(locale)))
        return false;
    auto* translator = new QTranslator(application);
    if (!translator->load(qtTranslationsFile(locale))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

void installTableTranslations(const Workspace& ws) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    if (!tableTranslator) {
        tableTranslator = new TableTranslator(application);
        tableTranslator->setTexts(ws);
        QCoreApplication::installTranslator(tableTranslator);
        return;
    }
    // Refilling in place keeps the translator's position in Qt's search order.
    tableTranslator->setTexts(ws);
}
