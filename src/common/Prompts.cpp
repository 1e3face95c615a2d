/*
 * Asks and tells the user through modal Qt dialogs, each of which holds the caller until it is
 * answered. The message boxes carry the application's display name as their title.
 */
#include "common/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

void MessageBoxPrompts::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

bool MessageBoxPrompts::question(QWidget* parent, const QString& text) {
    // Closing the box or pressing Escape counts as No.
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxPrompts::information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

// Returns an empty text when the user cancels, so the caller must test for that before saving.
QString MessageBoxPrompts::saveFileName(QWidget* parent, const QString& directory, const QString& filter) {
    // The system asks its own overwrite question, so the dialog must not ask another.
    return QFileDialog::getSaveFileName(parent, QString(), directory, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
