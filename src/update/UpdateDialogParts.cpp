#include "update/UpdateDialogParts.h"

#include "common/Look.h"

#include <QCheckBox>
#include <QDir>

namespace UpdateDialogParts {

QCheckBox* checkBox(QWidget* parent, const char* name) {
    auto* box = Look::named<QCheckBox>(parent, name);
    box->setChecked(true);
    return box;
}

void setCaption(QCheckBox* box, const QString& text) {
    box->setText(text);
    box->adjustSize();
}

QString resultLine(const LaunchResult& result) {
    switch (result.outcome) {
    case LaunchResult::Outcome::Finished:
        if (result.crashed)
            return QStringLiteral("Updater stopped abnormally");
        return QStringLiteral("Updater finished, exit code %1").arg(result.exitCode);
    case LaunchResult::Outcome::StillRunning:
        return QStringLiteral("Updater still running after 150 s");
    case LaunchResult::Outcome::NotStarted:
        break;
    }
    return QString();
}

QString notStartedText(const QString& program, const LaunchResult& result) {
    return QStringLiteral("Cannot start the updater %1\n%2").arg(QDir::toNativeSeparators(program), result.errorText);
}

QLabel* resultLabel(QWidget* panel) {
    auto* label = Look::named<QLabel>(panel, "L_Result");
    label->setGeometry(252, 4, 94, 32);
    label->setWordWrap(true);
    return label;
}

} // namespace UpdateDialogParts
