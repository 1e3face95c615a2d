#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The four edit boxes of an IPv4 address as one control. A box that the focus enters (by Tab, by a
// click (selectOnEntry), or when its dialog opens) selects its whole text, so that typing replaces the old part. A
// typed "." is never inserted: it moves on to the next box and selects its text; on an empty box it
// stays where it is. Backspace at the start of a box goes back to the end of the previous one.
// Pasting a whole dotted address into any box fills all four. A box holds at most three characters;
// letters are not filtered: the rules that read the boxes reject them. Rows can be chained, so that
// the keys walk on from the last box of one row into the first box of the next.
class AddressBoxes : public QObject {
    Q_OBJECT
public:
    // The boxes are children of parent, each with its own name, side by side from firstLeft in steps
    // of step pixels.
    AddressBoxes(QWidget* parent, const std::array<const char*, 4>& names, int firstLeft, int top, int width, int step);

    QLineEdit* box(int i) const { return m_boxes.at(size_t(i)); }
    // The texts of the four boxes, as typed.
    QStringList parts() const;
    void setParts(const QStringList& parts);

    // Puts the focus into the first box with its whole text selected, when it can take the focus.
    void focusFirst();

    // Makes this row follow previous: a "." in previous's last box moves into this row's first box,
    // and Backspace at the start of this row's first box goes back to previous's last box.
    void follow(AddressBoxes* previous);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(int index, QKeyEvent* key);
    // The four parts of a whole dotted address, each of at most three characters, or nothing.
    static std::optional<QStringList> wholeAddress(const QString& text);
    void onTextEdited(int index, const QString& text);
    QLineEdit* nextBox(int index) const;
    QLineEdit* previousBox(int index) const;

    std::array<QLineEdit*, 4> m_boxes{};
    AddressBoxes* m_previous = nullptr;
    AddressBoxes* m_next = nullptr;
};
