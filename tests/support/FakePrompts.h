#pragma once

#include "seams/Prompts.h"

#include <QStringList>

#include <optional>

// Records what the system shows and answers questions from a queue (No when the queue is empty).
class FakePrompts : public Prompts {
public:
    void error(QWidget*, const QString& text) override { errors.append(text); }
    bool question(QWidget*, const QString& text) override {
        questions.append(text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    // Recorded in questions as well, and answered from the same queue.
    bool questionDefaultNo(QWidget* parent, const QString& text) override {
        questionsDefaultNo.append(text);
        return question(parent, text);
    }
    void information(QWidget*, const QString& text) override { notes.append(text); }
    QString saveFileName(QWidget*, const QString& directory, const QString& filter) override {
        saveDialogs.append({directory, filter});
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString openFileName(QWidget*, const QString& directory, const QString& filter) override {
        openDialogs.append({directory, filter});
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    std::optional<QString> askText(QWidget*, const QString& label, const QString& proposed) override {
        textBoxes.append({label, proposed});
        if (texts.isEmpty())
            return std::nullopt;
        return texts.takeFirst();
    }

    QStringList errors;
    QStringList questions;
    QStringList questionsDefaultNo; // the questions whose default answer is No
    QStringList notes;
    QList<bool> answers;
    QList<QPair<QString, QString>> saveDialogs; // directory, filter
    QStringList fileNames;                      // the answers of the save and open dialogs, in turn
    QList<QPair<QString, QString>> openDialogs; // directory, filter
    QList<QPair<QString, QString>> textBoxes;   // label, proposed text
    QStringList texts;                          // the answers of the text boxes; cancel when empty
};
