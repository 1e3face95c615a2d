#pragma once

#include "seams/Prompts.h"

#include <QStringList>

#include <optional>

// Records what the system shows and answers questions from a queue (No when the queue is empty), or,
// with realQuestionBox, in the real message box, whose keys a test presses (MessageBoxKeys.h).
class FakePrompts : public Prompts {
public:
    void error(QWidget*, const QString& text) override { errors.append(text); }
    bool question(QWidget* parent, const QString& text, Default byDefault) override {
        questions.append(text);
        questionDefaults.append(byDefault);
        if (realQuestionBox)
            return MessageBoxPrompts().question(parent, text, byDefault);
        return answers.isEmpty() ? false : answers.takeFirst();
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
    std::optional<QString> askText(QWidget*, const QString& title, const QString& label,
                                   const QString& proposed) override {
        textBoxTitles.append(title);
        textBoxes.append({label, proposed});
        if (texts.isEmpty())
            return std::nullopt;
        return texts.takeFirst();
    }

    QStringList errors;
    QStringList questions;
    QList<Default> questionDefaults; // the answer Return would give, one per question
    // The questions whose default answer is No.
    QStringList questionsDefaultNo() const {
        QStringList asked;
        for (qsizetype i = 0; i < questions.size(); ++i)
            if (questionDefaults.value(i) == Default::No)
                asked.append(questions.at(i));
        return asked;
    }
    QStringList notes;
    QList<bool> answers;
    bool realQuestionBox = false;
    QList<QPair<QString, QString>> saveDialogs; // directory, filter
    QStringList fileNames;                      // the answers of the save and open dialogs, in turn
    QList<QPair<QString, QString>> openDialogs; // directory, filter
    QList<QPair<QString, QString>> textBoxes;   // label, proposed text
    QStringList textBoxTitles;
    QStringList texts; // the answers of the text boxes; cancel when empty
};
