/*
 * Holds what the serial and Ethernet update dialogs have in common: their option boxes, the result
 * label, and the wording for how an updater run ended or why it did not start.
 */
#include "update/UpdateDialogParts.h"

#include "app/Workspace.h"
#include "common/Look.h"
#include "lang/TextIndex.h"

#include <QCheckBox>
#include <QDir>

namespace UpdateDialogParts {

QCheckBox* checkBox(QWidget* parent, const char* name) {
    auto* box = Look::named<QCheckBox>(parent, name);
    // An untouched dialog thus asks for everything, like the defaults of UpdateOptions.
    box->setChecked(true);
    return box;
}

void setCaption(QCheckBox* box, const QString& text) {
    box->setText(text);
    // The box has no layout to size it, so it must be fitted again whenever the language changes
    // its text.
    box->adjustSize();
}

QString resultText(const Workspace& ws, const LaunchResult& result) {
    switch (result.outcome) {
    case LaunchResult::Outcome::Finished:
        // A crash is tested first, so that no exit code is shown for it.
        if (result.crashed)
            return ws.text(TextIndex::UpdaterStoppedAbnormally);
        return ws.text(TextIndex::UpdaterFinished) + QString::number(result.exitCode);
    case LaunchResult::Outcome::StillRunning:
        return ws.text(TextIndex::UpdaterStillRunning);
    case LaunchResult::Outcome::NotStarted:
        // The dialogs report this case through notStartedText before they come here.
        break;
    }
    return QString();
}

QString notStartedText(const Workspace& ws, const QString& program, const LaunchResult& result) {
    return ws.text(TextIndex::CannotStartUpdater) + QDir::toNativeSeparators(program) + QLatin1Char('\n') + result.errorText;
}

QLabel* resultLabel(QWidget* panel) {
    // The room right of the update button, the whole height of the panel: two lines.
    auto* label = Look::named<QLabel>(panel, "L_Result");
    // Ends at 346, inside the client width of 350.
    label->setGeometry(252, 2, 94, 36);
    label->setWordWrap(true);
    return label;
}

} // namespace UpdateDialogParts
