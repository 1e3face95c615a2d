#pragma once

#include "base/Result.h"
#include "seams/Clock.h"
#include "seams/Services.h"

#include <QWidget>

class ClickableLabel;
class LinkLabel;
class QFrame;
class QLabel;
class QPushButton;
class ResultLine;
class TFAbout;
class TFParGen;
class TFSoftOptions;
class TFNew_Project;
class TFOpenConf;
class TFBootSer;
class TFBootTCP;
class TFPlan;
class TFGatewayTest;
struct Workspace;

// The main window: the four steps, the About box, the options and the close button. Its creation
// runs the start-up of the whole workspace.
class TFVedivuvadazFirmWare : public QWidget {
    Q_OBJECT
public:
    TFVedivuvadazFirmWare(Workspace& ws, Services services, const QString& appDir);

    // Creates the dialogs after the main window, in their fixed order; each applies its texts as it
    // is created, so the start-up must be complete by then.
    void createDialogs();

    // The series commissioning window. Few sessions need it, so it is made the first time it is
    // asked for rather than at start-up.
    TFPlan* planDialog();
    // The gateway test, made the first time it is asked for, like the series commissioning window.
    TFGatewayTest* gatewayTestDialog();

    // Has every window apply its texts again, the main window first.
    void Change_Language();

    // The Update Device step: builds and writes bank.bin, then opens the update dialog that fits the
    // hardware generation.
    Result<void> Update_Device();
    void Set_Lang();

    // Shows which configuration is open in the two configuration labels, inside their frame: a name
    // too long for it is shortened, whole in its tooltip.
    void showOpenConfiguration();

    // Runs the automatic version check when both connection options are on; stops it otherwise.
    void enableVersionCheckTimer();

    ClockTimer* Timer_Update;

    // Step 1: show the New or the Open dialog modally. The window reacts when the dialog closes, so
    // neither call waits for it.
    void Create_New_Project();
    void Open_Project();

public slots:
    // The one click handler of the eight buttons.
    Result<void> Btn_Click(QObject* button);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void FormClose();
    void L_KorvexClick();
    void newProjectClosed(int result);
    // The answer of the automatic version check: the link, and the timer for the next one.
    void versionChecked(bool newer);
    void openConfClosed(int result);
    // Series commissioning: asks for a plan and shows its rows before anything is saved.
    Result<void> Btn_Import_PlanClick();
    // The commissioning sheet of the open configuration, saved where the user chooses.
    Result<void> Btn_ReportClick();
    // The gateway test of the open configuration: does the gateway answer on its Modbus TCP port.
    Result<void> Btn_Test_GatewayClick();

private slots:
    // The automatic version check, on each tick of Timer_Update.
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick();

private:
    Workspace& m_ws;
    Services m_services;

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* L_Begin;
    QFrame* Shape2;
    QLabel* L_Name_Conf;
    QLabel* L_Name_Conf_L2;
    QPushButton* Btn_Info;
    QPushButton* Btn_Opz;
    QPushButton* Btn_Close;
    QLabel* L_Step[8];
    QPushButton* Btn_New;
    QPushButton* Btn_Open;
    QPushButton* Btn_Prm_Gen;
    QPushButton* Btn_PROFIBUS_GSD;
    QPushButton* Btn_CreateBin;
    QPushButton* Btn_Import_Plan;
    QPushButton* Btn_Report;
    QPushButton* Btn_Test_Gateway;
    QFrame* Shape1;
    ClickableLabel* L_Korvex;
    LinkLabel* LL_Update;
    // Under the steps: what the last step wrote, and where.
    ResultLine* L_Result;
    // The configuration's directory that the result line speaks of.
    QString m_resultConfiguration;

    bool m_versionCheckRunning = false;

    TFNew_Project* m_newProject = nullptr;
    TFOpenConf* m_openConf = nullptr;
    TFAbout* m_about = nullptr;
    TFSoftOptions* m_softOptions = nullptr;
    TFParGen* m_parGen = nullptr;
    TFBootSer* m_bootSer = nullptr;
    TFBootTCP* m_bootTCP = nullptr;
    TFPlan* m_plan = nullptr;
    TFGatewayTest* m_gatewayTest = nullptr;
};
