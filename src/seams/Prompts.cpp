#include "seams/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

void MessageBoxPrompts::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

bool MessageBoxPrompts::question(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool MessageBoxPrompts::questionDefaultNo(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxPrompts::information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

QString MessageBoxPrompts::saveFileName(QWidget* parent, const QString& directory, const QString& filter) {
    // The system asks its own overwrite question, so the dialog must not ask another.
    return QFileDialog::getSaveFileName(parent, QString(), directory, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString MessageBoxPrompts::openFileName(QWidget* parent, const QString& directory, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), directory, filter);
}

std::optional<QString> MessageBoxPrompts::askText(QWidget* parent, const QString& label, const QString& proposed) {
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, QApplication::applicationDisplayName(), label, QLineEdit::Normal,
                                               proposed, &accepted);
    if (!accepted)
        return std::nullopt;
    return text;
}
