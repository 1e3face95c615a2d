#pragma once

#include "seams/Services.h"

#include <QDialog>

class ClickableLabel;
class QLabel;
class QPushButton;
struct Workspace;

// The About box: product data and the maker's web address. Its texts are fixed, not translated.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    TFAbout(const Workspace& ws, Services services, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void openHomePage();

    const Workspace& m_ws;
    Services m_services;

    ClickableLabel* Image2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label6;
    QLabel* Label9;
    QLabel* Label3;
    QLabel* Label10;
    QLabel* Label8;
    QLabel* Label12;
    ClickableLabel* Label4;
    QPushButton* LbButton1;
};
