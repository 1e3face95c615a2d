#pragma once

#include <QDialog>

class QLabel;
struct Workspace;

// Base of the configurator's dialogs: the shared look, the title area with the software code and the
// subtitle, and the bottom button panel. FormShow runs each time the dialog is shown.
class FabDialog : public QDialog {
    Q_OBJECT
public:
    FabDialog(Workspace& ws, QWidget* parent);

    // Applies the dialog's texts from the text table.
    virtual void Set_Lang() = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void FormShow() {}

    // Sets the client area; a fixed dialog cannot be resized.
    void setClientSize(int width, int height, bool fixed = true);
    // The panel, 40 pixels high, along the bottom edge; it follows the dialog's width.
    QWidget* buttonPanel();

    Workspace& m_ws;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;

private:
    QWidget* m_buttonPanel = nullptr;
};
