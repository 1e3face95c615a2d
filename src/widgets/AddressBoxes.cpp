#include "widgets/AddressBoxes.h"

#include "widgets/Look.h"
#include "widgets/SelectOnEntry.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace {

constexpr int MaxPartLength = 3;

bool canTakeFocus(const QLineEdit* box) {
    return box && box->isVisible() && box->isEnabled();
}

// The four parts of a whole dotted address, trimmed; nothing unless the text has exactly four, each
// short enough for its box.
std::optional<QStringList> splitAddress(const QString& text) {
    QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    for (QString& part : parts) {
        part = part.trimmed();
        if (part.size() > MaxPartLength)
            return std::nullopt;
    }
    return parts;
}

// Input that a box takes: at most three characters, leaving out the dots that are dropped; or a
// whole address of such parts, which is spread over the four boxes.
class PartValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        QString withoutDots = input;
        withoutDots.remove(QLatin1Char('.'));
        return withoutDots.size() <= MaxPartLength || splitAddress(input) ? Acceptable : Invalid;
    }
};

} // namespace

AddressBoxes::AddressBoxes(QWidget* parent, const std::array<const char*, 4>& names, int firstLeft, int top, int width,
                           int step)
    : QObject(parent) {
    for (int i = 0; i < 4; ++i) {
        QLineEdit* box = Look::named<QLineEdit>(parent, names.at(size_t(i)));
        box->setGeometry(firstLeft + step * i, top, width, 21);
        selectOnEntry(box);
        box->installEventFilter(this);
        box->setValidator(new PartValidator(box));
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) { onTextEdited(i, text); });
        m_boxes.at(size_t(i)) = box;
    }
}

QStringList AddressBoxes::parts() const {
    QStringList result;
    for (const QLineEdit* box : m_boxes)
        result.append(box->text());
    return result;
}

void AddressBoxes::setParts(const QStringList& parts) {
    for (int i = 0; i < 4; ++i)
        m_boxes.at(size_t(i))->setText(parts.value(i));
}

void AddressBoxes::focusFirst() {
    QLineEdit* first = m_boxes.front();
    if (!canTakeFocus(first))
        return;
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
}

void AddressBoxes::follow(AddressBoxes* previous) {
    m_previous = previous;
    previous->m_next = this;
}

QLineEdit* AddressBoxes::nextBox(int index) const {
    if (index < 3)
        return m_boxes.at(size_t(index) + 1);
    return m_next ? m_next->box(0) : nullptr;
}

QLineEdit* AddressBoxes::previousBox(int index) const {
    if (index > 0)
        return m_boxes.at(size_t(index - 1));
    return m_previous ? m_previous->box(3) : nullptr;
}

bool AddressBoxes::eventFilter(QObject* watched, QEvent* event) {
    const auto found = std::find(m_boxes.cbegin(), m_boxes.cend(), watched);
    if (found == m_boxes.cend())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return keyPress(int(found - m_boxes.cbegin()), static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

bool AddressBoxes::keyPress(int index, QKeyEvent* key) {
    QLineEdit* box = m_boxes.at(size_t(index));
    if (key->text() == QLatin1String(".")) {
        if (box->text().isEmpty())
            return true;
        if (QLineEdit* next = nextBox(index); canTakeFocus(next)) {
            next->setFocus(Qt::OtherFocusReason);
            next->selectAll();
        }
        return true;
    }
    if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier && !box->hasSelectedText() &&
        box->cursorPosition() == 0) {
        if (QLineEdit* previous = previousBox(index); canTakeFocus(previous)) {
            previous->setFocus(Qt::OtherFocusReason);
            previous->deselect();
            previous->end(false);
        }
        return true;
    }
    if (key->matches(QKeySequence::Paste)) {
        if (const auto whole = wholeAddress(QApplication::clipboard()->text())) {
            setParts(*whole);
            m_boxes.back()->setFocus(Qt::OtherFocusReason);
            m_boxes.back()->end(false);
            return true;
        }
    }
    return false;
}

std::optional<QStringList> AddressBoxes::wholeAddress(const QString& text) {
    return splitAddress(text);
}

// Text that reaches a box other than by a key press of its own (the context menu's Paste, a drop):
// a whole address is spread over the four boxes; any other dot is dropped, as a typed one is.
void AddressBoxes::onTextEdited(int index, const QString& text) {
    if (!text.contains(QLatin1Char('.')))
        return;
    if (const auto whole = wholeAddress(text)) {
        setParts(*whole);
        return;
    }
    QString withoutDots = text;
    withoutDots.remove(QLatin1Char('.'));
    m_boxes.at(size_t(index))->setText(withoutDots);
}
