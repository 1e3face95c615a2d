#pragma once

#include "base/Result.h"
#include "plan/Plan.h"
#include "widgets/FabDialog.h"

class Prompts;
class QPushButton;
class QTableWidget;

// Series commissioning: shows every row of a plan as it was checked (row, configuration, new or
// changed, the failure or OK) before anything is saved. OK, enabled only when every row passes,
// applies the plan and shows its result lines; Cancel changes nothing.
class TFPlan : public FabDialog {
    Q_OBJECT
public:
    TFPlan(Workspace& ws, Prompts* prompts, QWidget* parent);

    void Set_Lang() override;

    // Reads and checks the plan and fills the table. A plan that cannot be read, or whose header is
    // refused, is a failure and the dialog is not to be shown.
    Result<void> loadPlan(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Result<void> Btn_OKClick();
    void fillTable();
    void placeControls();

    Prompts* m_prompts;
    Plan m_plan;

    QTableWidget* Grid_Plan;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};
