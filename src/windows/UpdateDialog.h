#pragma once

#include "base/Result.h"
#include "modbus/GatewayCheck.h"
#include "seams/Services.h"
#include "update/PingCheck.h"
#include "update/UpdateCommand.h"
#include "update/UpdateOutcome.h"
#include "update/UpdateWorkflow.h"
#include "widgets/FabDialog.h"

#include <QColor>
#include <QList>

#include <memory>
#include <optional>

class InputGuard;
class QCheckBox;
class QLabel;
class QPushButton;
class UpdateLogViewer;
class UpdateRun;

// The two update dialogs' shared part: a first step of their own (the way to the device), then the
// four update options with a summary of what will be written to which device; the button panel with
// Cancel, Next and the update button. The update button checks the files and the configuration's
// address, starts the updater and watches it from the event loop: the dialog shows how long it has
// run and what the updater wrote last, and takes no input until it has ended; then how it ended, with
// the update log a click away. The dialog never talks to the device itself.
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

    // The client area of the first step, and of the options step with its summary and results.
    static constexpr QSize FirstStepSize{350, 233};
    static constexpr QSize OptionsStepSize{480, 420};

    ~UpdateDialog() override;

    // The shared texts, then the first step's.
    void Set_Lang() final;

    // True from the update button's click until the updater has ended (or could not be started).
    bool isUpdating() const { return m_updating; }
    // True while the configuration's address is pinged before the updater starts.
    bool isCheckingAddress() const;
    // True while the gateway is checked after a successful update.
    bool isCheckingGateway() const;
    // Test seam: how long the check after an update waits for the gateway (30 s).
    void setGatewayCheckLimitMs(int limitMs);

public slots:
    // While the updater runs the dialog is not closed: Escape and the close box get a short note.
    // While the gateway is checked, they stop the check and close the dialog.
    void reject() override;

protected:
    UpdateDialog(Workspace& ws, Services services, const char* name, const Texts& texts, UpdatePath path,
                 QWidget* parent);

    // Adds the options, the summary, the result lines and the button panel after the first step's
    // controls (so the focus moves through the first step before the buttons), and centres the dialog
    // on its screen.
    void addOptionsAndButtons(const QList<QWidget*>& firstStep);

    // Shows the first step with Cancel and Next; hides the options and the update button, and clears
    // the result lines.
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

    // The platform's standard green and red; red is also the colour of a failed update.
    static const QColor ResultGreen;
    static const QColor ResultRed;
    // An update without an end: neither done nor failed.
    static const QColor ResultAmber;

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
    QPushButton* Btn_Show_Log = nullptr;
    QPushButton* Btn_Stop_Check = nullptr;
    // What the update will write to which device: a caption and a value a line.
    QList<QLabel*> L_Summary_Caption;
    QList<QLabel*> L_Summary_Value;
    // While the updater runs: the seconds run of the limit, the latest line it wrote, and the note
    // that answers a close, Escape or click.
    QLabel* L_Progress = nullptr;
    QLabel* L_Log_Line = nullptr;
    QLabel* L_Note = nullptr;
    // How the last updater run ended, and then whether the gateway answers.
    QLabel* L_Result = nullptr;
    QLabel* L_Check = nullptr;

private slots:
    void Btn_NextClick();           // shows the options
    Result<void> Btn_UpdateClick(); // checks, then starts the updater
    // The configuration's address was checked: asks whether to go on when it is taken or could not be
    // checked, then starts the updater.
    Result<void> addressChecked(AddressCheck check);
    Result<void> Btn_Show_LogClick(); // the configuration's update log
    void runProgress(int seconds, const QString& latestLine);
    // The updater outlives the wait's limit: keep waiting (the default) or stop it.
    void runLimitPassed(int seconds, qint64 processId);
    void runEnded(const UpdateOutcome& outcome);
    void Btn_Stop_CheckClick();
    void checkProgress(int seconds, int limitSeconds);
    void checkEnded(GatewayCheck::Outcome outcome, const QString& line);

private:
    QList<QWidget*> stepOneControls() const;
    QList<QWidget*> stepTwoControls() const;
    void centreOnScreen();
    void refreshSummary();
    // Takes the controls away from the user, or gives them back.
    void setUpdating(bool updating);
    void showNote();
    // Starts the updater of the reserved run.
    Result<void> startRun(const UpdaterCommand& command);
    void setLine(QLabel* label, const QString& text);

    const Texts m_texts;
    const UpdatePath m_path;
    QList<QWidget*> m_firstStep;
    UpdateRun* m_run = nullptr;
    AddressPing* m_addressCheck = nullptr;
    // The updater waiting for the address check, and the address checked.
    std::optional<UpdaterCommand> m_pending;
    QString m_pendingAddress;
    GatewayCheck* m_check = nullptr;
    UpdateLogViewer* m_logViewer = nullptr;
    std::unique_ptr<InputGuard> m_guard;
    bool m_updating = false;
    bool m_askingToStop = false;
};
