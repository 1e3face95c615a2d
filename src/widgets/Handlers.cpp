/*
 * Takes the text of a failed handler from run and shows it through prompts or logs it.
 */
#include "widgets/Handlers.h"

#include "seams/Prompts.h"

#include <QDebug>

namespace Handlers {

void reportError(Prompts* prompts, QWidget* parent, const QString& text) {
    if (prompts)
        prompts->error(parent, text);
    else
        qWarning().noquote() << text;
}

} // namespace Handlers
