/*
 * Builds the frame shared by the dialogs and keeps the button panel at the bottom edge through
 * every resize.
 */
#include "widgets/FabDialog.h"

#include "widgets/Look.h"
#include "workspace/Workspace.h"

FabDialog::FabDialog(Workspace& ws, QWidget* parent)
    : QDialog(parent)
    , m_ws(ws) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Look::applyWindowLook(this);
    L_SW_Code = Look::titleLabel(this);
    L_SW_Desc = Look::subtitleLabel(this);
    // The caption is measured with the label's font, so the window look and the label must be in
    // place first.
    Look::setCaption(L_SW_Code, ws.SW_Code);
}

void FabDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void FabDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // No panel exists until buttonPanel is first called, and a resize can come earlier.
    if (m_buttonPanel)
        m_buttonPanel->setGeometry(0, height() - 40, width(), 40);
}

void FabDialog::setClientSize(int width, int height, bool fixed) {
    if (fixed)
        setFixedSize(width, height);
    else
        resize(width, height);
}

// Made on the first call and owned by the dialog; later calls return the same panel. In a dialog
// 300 pixels high it starts at y 260.
QWidget* FabDialog::buttonPanel() {
    if (!m_buttonPanel) {
        m_buttonPanel = new QWidget(this);
        m_buttonPanel->setGeometry(0, height() - 40, width(), 40);
    }
    return m_buttonPanel;
}
