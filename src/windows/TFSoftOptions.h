#pragma once

#include "seams/Services.h"
#include "widgets/FabDialog.h"

#include <QStringList>

#include <memory>

class ClickableLabel;
class InputGuard;
class LinkLabel;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

// The Software Options dialog: the user-interface language, chosen from the language files six to a
// page with their flags, and the Internet connection options with the manual version check.
class TFSoftOptions : public FabDialog {
    Q_OBJECT
public:
    static constexpr int SlotsPerPage = 6;

    TFSoftOptions(Workspace& ws, Services services, QWidget* parent);
    ~TFSoftOptions() override;

    void Set_Lang() override;

    // True exactly when the maker's server publishes a newer version; never reports anything.
    bool Check_Version() const;
    // True from a click on Btn_Check_Update until the server's answer (or its failure) is shown.
    bool isCheckingVersion() const { return m_versionGuard != nullptr; }

    // The language files offered, sorted (file names with their extension).
    const QStringList& languages() const { return SL_Languages; }

signals:
    // A language was chosen and its texts loaded: every window must apply them again.
    void changeLanguageRequested();

protected:
    void FormShow() override;

private slots:
    void Btn_NextClick(QObject* sender);
    void LangClick(QObject* sender);
    // Handles the clicks of both connection check boxes.
    void CB_En_ConClick();
    void Btn_Check_UpdateClick(); // starts the check; the window goes on, taking no input until it ends
    void versionChecked(bool newer);
    void LL_Check_UpdateLinkClick();
    void Btn_OKClick();

private:
    void layoutControls();
    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    // The selected language and "Page n / m" for the page shown.
    void showPageCaptions(int Num_Page);
    void Update_CheckBox();
    int pageCount() const;

    Services m_services;
    // Holds back every input while the manual check waits for the server.
    std::unique_ptr<InputGuard> m_versionGuard;

    int Show_Page = 1;
    QStringList SL_Languages;
    QString Language_In_Use; // the language chosen while the dialog is open

    QTabWidget* PC_Options;
    QWidget* TS_Language;
    QWidget* TS_Con_Options;
    QLabel* L_Sel_Lang;
    ClickableLabel* I_L[SlotsPerPage];
    ClickableLabel* L_L[SlotsPerPage];
    QPushButton* Btn_Prev;
    QLabel* L_Page_Lang;
    QPushButton* Btn_Next;
    QCheckBox* CB_En_Con;
    QCheckBox* CB_Update;
    QPushButton* Btn_Check_Update;
    LinkLabel* LL_Check_Update;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};
