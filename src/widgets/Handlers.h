#pragma once

#include "base/Result.h"

#include <QObject>
#include <QString>

#include <exception>
#include <type_traits>

class Prompts;
class QWidget;

// The one way a window's handlers are connected and run. A handler that can fail returns a Result: its
// failure goes to the general error report (one error box with the text, through prompts), after which
// the application goes on. An exception escaping a handler ends there too, so none ever travels
// through Qt's event delivery.
namespace Handlers {

// The general error report. Without prompts (a window that has none) the text goes to the log.
void reportError(Prompts* prompts, QWidget* parent, const QString& text);

template <class Handler>
void run(Prompts* prompts, QWidget* window, Handler&& handler) noexcept {
    try {
        if constexpr (std::is_same_v<std::invoke_result_t<Handler>, Result<void>>) {
            if (const Result<void> result = handler(); !result)
                reportError(prompts, window, result.error());
        } else {
            handler();
        }
    } catch (const std::exception& error) {
        reportError(prompts, window, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        reportError(prompts, window, QStringLiteral("Unknown error"));
    }
}

// Connects signal to a member handler of window (or of one of its bases), run as above with the
// signal's leading arguments that the handler takes.
template <class Sender, class Signal, class Window, class Owner, class Return, class... Args>
QMetaObject::Connection connect(Sender* sender, Signal signal, Window* window, Prompts* prompts,
                                Return (Owner::*handler)(Args...)) {
    static_assert(std::is_base_of_v<Owner, Window>);
    return QObject::connect(sender, signal, window, [window, prompts, handler](Args... args) {
        run(prompts, window, [&] { return (window->*handler)(args...); });
    });
}

// Connects signal to a handler without arguments, run as above.
template <class Sender, class Signal, class Window, class Handler>
QMetaObject::Connection connect(Sender* sender, Signal signal, Window* window, Prompts* prompts, Handler handler) {
    return QObject::connect(sender, signal, window, [window, prompts, handler] { run(prompts, window, handler); });
}

} // namespace Handlers
