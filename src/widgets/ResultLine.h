#pragma once

#include <QLabel>

#include <functional>

struct Workspace;

// The line under a window's controls that says what a step has just done: a sentence, and for a file
// on a second line its path, shortened in the middle to the line's width (the whole path in the
// tooltip) so that it never runs past the window's edge. The line keeps what it says, not the words:
// a text of the table with its arguments, so that a language switch draws it again in the new
// language (retranslate, from the window's Set_Lang); the window clears it when what it speaks of
// changes.
class ResultLine : public QLabel {
    Q_OBJECT
public:
    // Words made from the table: called again for each language the line is drawn in.
    using Wording = std::function<QString(const Workspace&)>;

    ResultLine(const Workspace& ws, QWidget* parent);

    // Text `sentence` of the table, then the file's path on a line of its own.
    void showFile(int sentence, const QString& path);
    // Text `text` of the table.
    void showText(int text);
    // Words made of texts of the table and their arguments (numbers, names, values as shown).
    void showWording(Wording wording);
    void clearResult();
    bool isShowing() const { return bool(m_wording); }

    // Draws the line again in the language the table now holds.
    void retranslate();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void draw();

    const Workspace& m_ws;
    Wording m_wording;
    QString m_path;
};
