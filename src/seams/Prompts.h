#pragma once

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>

#include <optional>

class QFileDialog;
class QWidget;

// Seam: the modal boxes through which the system talks to the user. Windows ask through it so that
// tests can answer without a real box.
class Prompts {
public:
    // The answer that Return gives. A question whose Yes deletes, discards or replaces something
    // defaults to No, so that a hurried Return keeps what is there.
    enum class Default { Yes, No };

    virtual ~Prompts() = default;
    // An error box with one OK button.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A confirmation box with Yes and No, byDefault the button that Return presses; true for Yes.
    virtual bool question(QWidget* parent, const QString& text, Default byDefault) = 0;
    // A note with one OK button.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // A save-file dialog opening in directory with the given filter and an empty name; an empty
    // result when the user cancels. The dialog asks nothing about an existing file: the caller does,
    // once it knows the name it writes.
    virtual QString saveFileName(QWidget* parent, const QString& directory, const QString& filter) = 0;
    // An open-file dialog in directory with the given filter; an empty result when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& directory, const QString& filter) = 0;
    // A one-line text box titled title, with the label and the proposed text; nothing when the user
    // cancels.
    virtual std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                           const QString& proposed) = 0;
};

// The real boxes. Qt's own file dialog, where the platform has no dialog of its own, shows sizes and
// dates in the default locale, the one of the chosen language; it opens wide enough for its columns,
// and each dialog (saving or opening, and the kind of file) opens again as the user left it: its size,
// its columns and view, for the rest of the run.
class MessageBoxPrompts : public Prompts {
public:
    void error(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text, Default byDefault) override;
    void information(QWidget* parent, const QString& text) override;
    QString saveFileName(QWidget* parent, const QString& directory, const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& directory, const QString& filter) override;
    std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& proposed) override;

private:
    // Runs the file dialog; its selected file, or nothing when it is cancelled.
    QString chosenFile(QFileDialog& dialog);

    // How the user left each file dialog, by its mode and the patterns of its filter.
    struct DialogState {
        QByteArray state;
        QSize size;
    };
    QHash<QString, DialogState> m_fileDialogs;
};
