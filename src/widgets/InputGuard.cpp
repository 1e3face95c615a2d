/*
 * Filters the events of the whole application from construction to destruction. Returning true
 * from the filter ends an event there, so input is swallowed before its receiver sees it, and
 * refused is called for Escape and mouse presses.
 */
#include "widgets/InputGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

InputGuard::InputGuard(std::function<void()> refused)
    : m_refused(std::move(refused)) {
    QCoreApplication::instance()->installEventFilter(this);
}

InputGuard::~InputGuard() {
    // The application object may already be gone when the guard is destroyed; then there is no
    // filter left to remove.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // Other keys are swallowed without a note; an empty refused is allowed and skipped.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_refused)
            m_refused();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A widget sees the press after its window did: one note is enough.
        if (watched->isWindowType() && m_refused)
            m_refused();
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    // Painting, timers and the like still pass, so the windows keep redrawing while input is
    // blocked.
    default:
        return QObject::eventFilter(watched, event);
    }
}
