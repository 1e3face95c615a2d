/*
 * Turns an exception that escapes an operation into a message and a false return. Event delivery
 * runs through the same guard, so a throwing handler ends only its own event and the event loop
 * goes on.
 */
#include "app/FabricatorApplication.h"

#include "common/AppError.h"
#include "common/Prompts.h"

#include <QDebug>

bool runReportingErrors(Prompts* prompts, const std::function<void()>& operation) {
    QString text;
    try {
        operation();
        return true;
    } catch (const AppError& error) {
        text = error.text();
    } catch (const std::exception& error) {
        text = QString::fromLocal8Bit(error.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    if (prompts)
        prompts->error(nullptr, text);
    else
        qWarning().noquote() << text;
    return false;
}

FabricatorApplication::FabricatorApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool FabricatorApplication::notify(QObject* receiver, QEvent* event) {
    // An exception must not travel through Qt's own frames: it is caught here, at the boundary.
    bool handled = false;
    runReportingErrors(m_prompts, [&] { handled = QApplication::notify(receiver, event); });
    // Still false when a handler threw, as the assignment was never reached.
    return handled;
}
