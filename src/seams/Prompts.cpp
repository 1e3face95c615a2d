/*
 * Shows the modal boxes and turns each result into a plain value: a bool, a file name or an
 * optional text. The message boxes carry the application's display name as their title. Both file
 * dialogs differ only in their setup and then run through chosenFile, which installs the localized
 * file list and reads the selection.
 */
#include "seams/Prompts.h"

#include "seams/LocaleFileModel.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Runs the file dialog; its selected file, or nothing when it is cancelled.
QString chosenFile(QFileDialog& dialog) {
    // Qt's own dialog only: a platform's dialog shows its own list in its own language.
    auto* model = new LocaleFileModel(&dialog);
    // The dialog is the model's parent and so frees it; the model has to be set before exec shows
    // the list.
    dialog.setProxyModel(model);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string for an empty list, where an index would be out of range.
    return dialog.selectedFiles().value(0);
}

} // namespace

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
    // The flag tells a cancelled box from an emptied field that was confirmed: the text is empty
    // in both cases.
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, proposed, &accepted);
    if (!accepted)
        return std::nullopt;
    return text;
}
