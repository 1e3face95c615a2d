#pragma once

#include "seams/Services.h"
#include "widgets/FabDialog.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// New Configuration: asks for a name, creates the configuration and makes it the open one.
class TFNew_Project : public FabDialog {
    Q_OBJECT
public:
    TFNew_Project(Workspace& ws, Services services, QWidget* parent);

    void Set_Lang() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // Creates the configuration named in the name box, or tells why the name is refused.
    void Btn_OKClick();

private:
    // Enter in the name box acts as OK; returns true when the key was taken.
    bool E_New_ProjKeyPress(QKeyEvent* event);

    Services m_services;

    QLabel* Label1;
    QLineEdit* E_New_Proj;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};
