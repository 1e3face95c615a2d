#pragma once

#include "base/Result.h"
#include "seams/Services.h"
#include "widgets/FabDialog.h"

#include <QStringList>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class ResultLine;

// Open Configuration: lists the configurations and preselects the open one. The main window reads
// Name_Conf after OK. Beside the list, the chosen configuration can be copied, exported and deleted,
// and an exported one imported; the list then shows the configurations as they are, and the line
// under it names the file an export wrote.
class TFOpenConf : public FabDialog {
    Q_OBJECT
public:
    TFOpenConf(Workspace& ws, Services services, QWidget* parent);

    void Set_Lang() override;

    // The configurations found when the dialog was last shown.
    QStringList SL;
    // The configuration chosen in the list; empty when the list is empty.
    QString Name_Conf;

    // Fills SL with the configurations in natural order ("Line 2" before "Line 10").
    void Load_Existing_Configuration();
    // Position of the first entry of SL equal to snc (A to Z without regard to case), or -1.
    int Search_Open_Conf(const QString& snc) const;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void ListBox1Click();

private:
    Result<void> Btn_CopyClick();
    Result<void> Btn_ExportClick();
    Result<void> Btn_ImportClick();
    Result<void> Btn_DeleteClick();
    // The list follows all four edges, the buttons the right edge.
    void placeControls();
    // Lists the configurations again and selects wanted, or else the open one, or else the first.
    void refreshList(const QString& wanted);
    QString exportFilter() const;
    // Asks for the name of a new configuration, proposed first, until the New dialog's rules take it;
    // a refused name is asked for again, the reason above the label. Nothing when the user cancels.
    std::optional<QString> askNewName(int title, int label, const QString& proposed);

    Services m_services;

    QLabel* Label1;
    QListWidget* ListBox1;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Copy;
    QPushButton* Btn_Export;
    QPushButton* Btn_Import;
    QPushButton* Btn_Delete;
    // What the last export wrote.
    ResultLine* L_Result;
};
