#include "widgets/SelectOnEntry.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace {

// Watches one box; it belongs to the box and goes with it.
class EntrySelector : public QObject {
public:
    explicit EntrySelector(QLineEdit* box)
        : QObject(box)
        , m_box(box) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_box)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::FocusIn:
            // The press places the cursor after the focus has come in; the release selects.
            m_clickedInto = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::MouseButtonRelease:
            if (m_clickedInto && !m_box->hasSelectedText())
                m_box->selectAll();
            m_clickedInto = false;
            break;
        case QEvent::FocusOut:
            m_clickedInto = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_box;
    bool m_clickedInto = false;
};

} // namespace

void selectOnEntry(QLineEdit* box) {
    new EntrySelector(box);
}
