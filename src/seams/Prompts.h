#pragma once

#include <QString>

#include <optional>

class QWidget;

// Seam: the modal boxes through which the system talks to the user. Windows ask through it so that
// tests can answer without a real box.
class Prompts {
public:
    virtual ~Prompts() = default;
    // An error box with one OK button.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A confirmation box with Yes and No; true for Yes.
    virtual bool question(QWidget* parent, const QString& text) = 0;
    // The same for a step that changes a device: No is the default, so that Enter does not say Yes.
    virtual bool questionDefaultNo(QWidget* parent, const QString& text) = 0;
    // A note with one OK button.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // A save-file dialog opening in directory with the given filter and an empty name; an empty
    // result when the user cancels.
    virtual QString saveFileName(QWidget* parent, const QString& directory, const QString& filter) = 0;
    // An open-file dialog in directory with the given filter; an empty result when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& directory, const QString& filter) = 0;
    // A one-line text box with the label and the proposed text; nothing when the user cancels.
    virtual std::optional<QString> askText(QWidget* parent, const QString& label, const QString& proposed) = 0;
};

// The real boxes.
class MessageBoxPrompts : public Prompts {
public:
    void error(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text) override;
    bool questionDefaultNo(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    QString saveFileName(QWidget* parent, const QString& directory, const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& directory, const QString& filter) override;
    std::optional<QString> askText(QWidget* parent, const QString& label, const QString& proposed) override;
};
