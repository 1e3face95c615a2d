#pragma once

#include "update/UpdaterLaunch.h"

#include <QString>

class QCheckBox;
class QLabel;
class QWidget;
struct Workspace;

// Pieces the two update dialogs share.
namespace UpdateDialogParts {

// A check box at its design place; its width follows its caption.
QCheckBox* checkBox(QWidget* parent, const char* name);
// Sets a check box's caption and fits the box to it.
void setCaption(QCheckBox* box, const QString& text);

// The line that says how an updater run ended, in the chosen language (empty for a program that
// did not start).
QString resultText(const Workspace& ws, const LaunchResult& result);
// The text of the error box for an updater that could not be started: it names the program.
QString notStartedText(const Workspace& ws, const QString& program, const LaunchResult& result);
// The label in the button panel, right of the update button, that shows the result line.
QLabel* resultLabel(QWidget* panel);

} // namespace UpdateDialogParts
