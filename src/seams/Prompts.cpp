#include "seams/Prompts.h"

#include "seams/LocaleFileModel.h"
#include "seams/TitleBar.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QTreeView>

namespace {

// The columns of Qt's file list after the name: size, type, date.
constexpr int SizeColumn = 1;
constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;

// The widest text each column after the name can show in the default locale, the chosen language's:
// a size of four digits, a folder's or a file's type, and the date of each month at its widest hour.
QList<QStringList> widestColumnTexts() {
    const QLocale locale;
    QStringList dates;
    for (int month = 1; month <= 12; ++month)
        dates.append(fileDateText(QDateTime(QDate(2027, month, 28), QTime(22, 58)), locale));
    // A folder, and the kinds of file the configurator's dialogs list (the platform names some itself).
    QStringList types = {
        QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
        QCoreApplication::translate("QAbstractFileIconProvider", "File Folder", "Match Windows Explorer")};
    const QMimeDatabase kinds;
    for (const char* suffix : {"pdf", "xml", "csv", "gsd"}) {
        const QString name = QStringLiteral("file.") + QLatin1String(suffix);
        types.append(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(QLatin1String(suffix)));
        types.append(kinds.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment());
    }
    return {
        {locale.formattedDataSize(qint64(1023.9 * 1024 * 1024)), locale.formattedDataSize(qint64(1023) * 1000)},
        types,
        dates,
    };
}

// Makes Qt's own dialog (a platform's dialog has no such list) wide enough for its columns: each
// column after the name as wide as its widest text, the name's as Qt has it, and the dialog as much
// wider as that needs.
void fitColumns(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    // The room an entry's text keeps at its sides, and the frame of the header's sections.
    const int padding =
        2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 2 * metrics.averageCharWidth();
    const QList<QStringList> widest = widestColumnTexts();
    // Qt hands the name column's width from one dialog to the next: a dialog that opens afresh gives
    // it no more than room for a long name.
    header->resizeSection(0, qMin(header->sectionSize(0), 36 * metrics.averageCharWidth()));
    int columns = header->sectionSize(0);
    for (int column = SizeColumn; column <= DateColumn; ++column) {
        int width = header->sectionSizeHint(column);
        for (const QString& text : widest.at(column - SizeColumn))
            width = qMax(width, metrics.horizontalAdvance(text) + padding);
        header->resizeSection(column, width);
        columns += width;
    }
    const int room = list->viewport()->width() - list->verticalScrollBar()->sizeHint().width();
    if (columns > room)
        dialog.resize(dialog.width() + columns - room, dialog.height());
}

// Fits the columns once the dialog is laid out for its first showing, before it is drawn.
class FitColumnsWhenShown : public QObject {
public:
    explicit FitColumnsWhenShown(QFileDialog& dialog)
        : QObject(&dialog)
        , m_dialog(dialog) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_dialog && event->type() == QEvent::Show) {
            m_dialog.removeEventFilter(this);
            fitColumns(m_dialog);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QFileDialog& m_dialog;
};

// The key of a file dialog: saving or opening, and the patterns of its filter, whatever the language.
QString dialogKey(const QFileDialog& dialog, const QString& filter) {
    const qsizetype open = filter.indexOf(QLatin1Char('('));
    return (dialog.acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("save ") : QStringLiteral("open ")) +
           (open < 0 ? filter : filter.mid(open));
}

} // namespace

QString MessageBoxPrompts::chosenFile(QFileDialog& dialog) {
    // Qt's own dialog only: a platform's dialog shows its own list in its own language.
    auto* model = new LocaleFileModel(&dialog);
    dialog.setProxyModel(model);
    const QString key = dialogKey(dialog, dialog.nameFilters().join(QLatin1Char(';')));
    if (const auto left = m_fileDialogs.constFind(key); left != m_fileDialogs.cend()) {
        dialog.restoreState(left->state);
        dialog.resize(left->size);
    } else {
        // Afresh in the detailed view, whatever view Qt kept from another dialog.
        dialog.setViewMode(QFileDialog::Detail);
        new FitColumnsWhenShown(dialog);
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_fileDialogs.insert(key, {dialog.saveState(), dialog.size()});
    if (!accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void MessageBoxPrompts::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

bool MessageBoxPrompts::question(QWidget* parent, const QString& text, Default byDefault) {
    const QMessageBox::StandardButton defaultButton = byDefault == Default::No ? QMessageBox::No : QMessageBox::Yes;
    // Anything but Yes counts as a refusal, so closing the box with Escape returns false.
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No, defaultButton) == QMessageBox::Yes;
}

void MessageBoxPrompts::information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

QString MessageBoxPrompts::saveFileName(QWidget* parent, const QString& directory, const QString& filter) {
    QFileDialog dialog(parent, QString(), directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile also accepts a name that does not exist yet, which a new file needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The system asks its own overwrite question, so the dialog must not ask another.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return chosenFile(dialog);
}

QString MessageBoxPrompts::openFileName(QWidget* parent, const QString& directory, const QString& filter) {
    QFileDialog dialog(parent, QString(), directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only a single file that exists can be chosen, so a mistyped name is not returned.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

std::optional<QString> MessageBoxPrompts::askText(QWidget* parent, const QString& title, const QString& label,
                                                  const QString& proposed) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(proposed);
    // The box may grow: as wide as its title needs, so that the title bar shows it whole. Its layout
    // sets its size from its controls, so the text box is given the width.
    if (auto* box = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        box->setMinimumWidth(titleBarWidth(title) - margins.left() - margins.right());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
