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

QLabel* resultLabel(QWidget* panel) {
    auto* label = Look::named<QLabel>(panel, "L_Result");
    label->setGeometry(252, 4, 94, 32);
    label->setWordWrap(true);
    return label;
}

} // namespace UpdateDialogParts
