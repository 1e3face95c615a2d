#pragma once

#include "base/Result.h"
#include "seams/Services.h"
#include "update/UpdateCommand.h"
#include "widgets/FabDialog.h"

#include <QColor>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;

// The two update dialogs' shared part: a first step of their own (the way to the device), then the
// four update options; the button panel with Cancel, Next and the update button, which starts the
// updater and shows how its run ended. The dialog never talks to the device itself.
class UpdateDialog : public FabDialog {
    Q_OBJECT
public:
    // Where each shared text comes from in the text table.
    struct Texts {
        int title;
        int subtitle;
        int options; // the caption over the options; the four boxes' captions follow it in the table
        int cancel;
        int next;
        int update;
        int cancelHint;
        int nextHint;
        int firstOptionHint; // the four boxes' hints, in the boxes' order
        int updateHint;
    };

    // The shared texts, then the first step's.
    void Set_Lang() final;

protected:
    UpdateDialog(Workspace& ws, Services services, const char* name, const Texts& texts, QWidget* parent);

    // Adds the options, the button panel and the result line after the first step's controls (so the
    // focus moves through the first step before the buttons), and centres the dialog on its screen.
    void addOptionsAndButtons(const QList<QWidget*>& firstStep);

    // Shows the first step with Cancel and Next; hides the options and the update button, and clears
    // the result line.
    void FormShow() override;

    // Applies the texts of the first step's own controls.
    virtual void applyFirstStepTexts(const Workspace& ws) = 0;
    // True when the first step may be left; otherwise the dialog has told the user why.
    virtual bool acceptFirstStep() = 0;
    // The updater and its line for the first step's choice and the options, or the text to show in the
    // result line instead of starting it.
    virtual Result<UpdaterCommand> launchCommand() const = 0;

    UpdateOptions chosenOptions() const;
    static void setTextColor(QLabel* label, const QColor& color);

    // The platform's standard green and red.
    static const QColor ResultGreen;
    static const QColor ResultRed;

    Services m_services;

    QLabel* L_Options = nullptr;
    QCheckBox* CB_Firmware = nullptr;
    QCheckBox* CB_Read_Firm = nullptr;
    QCheckBox* CB_Conf = nullptr;
    QCheckBox* CB_Read_Conf = nullptr;
    QWidget* P_Button = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_Next = nullptr;
    QPushButton* Btn_Update = nullptr;
    // How the last updater run ended.
    QLabel* L_Result = nullptr;

private slots:
    void Btn_NextClick();   // shows the options
    void Btn_UpdateClick(); // starts the updater

private:
    QList<QWidget*> stepOneControls() const;
    QList<QWidget*> stepTwoControls() const;

    const Texts m_texts;
    QList<QWidget*> m_firstStep;
};
