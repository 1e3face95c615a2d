#pragma once

#include "windows/UpdateDialog.h"

class QComboBox;

// "Update Device by Serial": the instructions and the COM port in a first step, the update options in
// a second; the last button starts the serial updater.
class TFBootSer : public UpdateDialog {
    Q_OBJECT
public:
    TFBootSer(Workspace& ws, Services services, QWidget* parent);

    // The names of the serial ports present, in natural order.
    QStringList EnumPorts();
    // Refills the port list and selects its first item.
    void update_ComPort();

    // The updater and its line for the chosen port and options.
    UpdaterCommand updaterCommand() const;

protected:
    void applyFirstStepTexts(const Workspace& ws) override;
    // Lists the ports present again, each time the dialog opens.
    void FormShow() override;
    // A port must be chosen.
    bool acceptFirstStep() override;
    Result<UpdaterCommand> launchCommand() const override;

private slots:
    void Btn_COM_ListClick();

private:
    QLabel* L_Steps1;
    QLabel* L_Steps2;
    QLabel* L_Steps3;
    QLabel* L_Steps4;
    QLabel* L_Steps5;
    QComboBox* CB_Com;
    QPushButton* Btn_COM_List;
};
