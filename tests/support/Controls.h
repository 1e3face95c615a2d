#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>

// Finding a window's controls by their names, and what they show.
namespace Controls {

// The control of that type and name inside window. A missing one ends the test program at once:
// every later step would only fail less clearly.
template <class T>
T* control(const QObject* window, const char* name) {
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The caption a label or a button shows.
inline QString caption(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return QString();
}

} // namespace Controls
