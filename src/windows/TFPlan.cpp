#include "windows/TFPlan.h"

#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "seams/Prompts.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "workspace/Workspace.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int TableTop = 70;
constexpr int Margin = 16;
constexpr int ButtonPanelHeight = 40;
// Both offsets run from the dialog's right edge to a button's left edge. With 110 wide buttons,
// Cancel ends 18 before the edge (128 - 110) and OK ends 8 before Cancel (246 - 110 - 128).
constexpr int OkRightOffset = 246;
constexpr int CancelRightOffset = 128;

// ColumnCount must stay last to equal the number of columns, and the header labels in Set_Lang
// must keep this order.
enum Column { RowColumn, ConfigurationColumn, ChangeColumn, CheckColumn, ColumnCount };

// A row's result in words (the command line prints its own fixed form, planResultLine, for scripts).
QString resultText(const Workspace& ws, const AppliedRow& row) {
    if (row.checksum)
        return ws.text(TextIndex::PlanRowWrittenSum)
            .arg(row.name, QString::number(row.imageLength), bankChecksumText(*row.checksum));
    return ws.text(TextIndex::PlanRowWritten).arg(row.name, QString::number(row.imageLength));
}

QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Enabled alone keeps the normal text colour while the cell can be neither selected nor
    // edited.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TFPlan::TFPlan(Workspace& ws, Prompts* prompts, QWidget* parent)
    : FabDialog(ws, parent)
    , m_prompts(prompts) {
    setObjectName(QStringLiteral("TFPlan"));
    // Modal without a nested event loop: OK does all there is to do.
    setModal(true);
    setMinimumSize(2 * 110 + 8 + 2 * 18 + 200, TableTop + 120 + ButtonPanelHeight);
    setClientSize(600, 400, false);

    Grid_Plan = Look::named<QTableWidget>(this, "Grid_Plan");
    Grid_Plan->setColumnCount(ColumnCount);
    Grid_Plan->verticalHeader()->hide();
    Grid_Plan->setSelectionMode(QAbstractItemView::NoSelection);
    Grid_Plan->setFocusPolicy(Qt::NoFocus);
    Grid_Plan->horizontalHeader()->setStretchLastSection(true);

    QWidget* panel = buttonPanel();
    Btn_OK = Look::pictureButton(panel, "Btn_OK", Pictures::Kind::Ok, QRect(0, 6, 110, 28));
    Btn_Cancel = Look::pictureButton(panel, "Btn_Cancel", Pictures::Kind::Cancel, QRect(0, 6, 110, 28));
    Btn_OK->setEnabled(false);

    Handlers::connect(Btn_OK, &QPushButton::clicked, this, m_prompts, &TFPlan::Btn_OKClick);
    Handlers::connect(Btn_Cancel, &QPushButton::clicked, this, m_prompts, &QDialog::reject);

    // The buttons were created at x 0 and get their real place here, so the grid and both buttons
    // must exist by now.
    placeControls();
    Set_Lang();
}

void TFPlan::Set_Lang() {
    setWindowTitle(m_ws.text(TextIndex::PlanCaption));
    Look::setCaption(L_SW_Desc, m_ws.text(TextIndex::PlanCaption));
    Grid_Plan->setHorizontalHeaderLabels(
        {m_ws.text(TextIndex::PlanColumnRow), m_ws.text(TextIndex::PlanColumnConfiguration),
         m_ws.text(TextIndex::PlanColumnChange), m_ws.text(TextIndex::PlanColumnCheck)});
    Btn_OK->setText(m_ws.text(TextIndex::OpenConf::Ok));
    Btn_Cancel->setText(m_ws.text(TextIndex::OpenConf::Cancel));
    // The row texts depend on the language too; row.failure is shown as stored.
    fillTable();
}

void TFPlan::resizeEvent(QResizeEvent* event) {
    FabDialog::resizeEvent(event);
    placeControls();
}

void TFPlan::placeControls() {
    Grid_Plan->setGeometry(Margin, TableTop, width() - 2 * Margin, height() - TableTop - ButtonPanelHeight - 8);
    Btn_OK->move(width() - OkRightOffset, 6);
    Btn_Cancel->move(width() - CancelRightOffset, 6);
}

Result<void> TFPlan::loadPlan(const QString& path) {
    Result<Plan> plan = readPlan(m_ws, path);
    if (!plan) {
        // Drops the rows of an earlier plan, so that they can't be applied after a failed load.
        m_plan = Plan();
        fillTable();
        return plan.failure();
    }
    m_plan = std::move(plan).value();
    fillTable();
    return succeeded();
}

void TFPlan::fillTable() {
    // The row count comes first because setItem ignores cells outside the table.
    Grid_Plan->setRowCount(int(m_plan.rows.size()));
    for (int i = 0; i < m_plan.rows.size(); ++i) {
        const PlanRow& row = m_plan.rows.at(i);
        Grid_Plan->setItem(i, RowColumn, cell(QString::number(row.number)));
        Grid_Plan->setItem(i, ConfigurationColumn, cell(row.name));
        const int change = row.isNew ? TextIndex::PlanNewConfiguration : TextIndex::PlanChangedConfiguration;
        // An empty failure marks a row that passes. A failing row leaves this cell blank and shows
        // its failure in the next one.
        Grid_Plan->setItem(i, ChangeColumn, cell(row.failure.isEmpty() ? m_ws.text(change) : QString()));
        Grid_Plan->setItem(i, CheckColumn,
                           cell(row.failure.isEmpty() ? m_ws.text(TextIndex::PlanRowPasses) : row.failure));
    }
    Grid_Plan->resizeColumnsToContents();
    Grid_Plan->horizontalHeader()->setStretchLastSection(true);
    Btn_OK->setEnabled(!m_plan.path.isEmpty() && m_plan.passes());
}

Result<void> TFPlan::Btn_OKClick() {
    if (m_plan.path.isEmpty() || !m_plan.passes())
        return succeeded();
    // The outcome is a separate object, so it outlives the clearing of m_plan below.
    const PlanOutcome outcome = applyPlan(m_ws, m_plan);
    // The plan was applied or it changed nothing; either way it is not offered again.
    m_plan = Plan();
    fillTable();
    accept();
    if (outcome.failure)
        return *outcome.failure;
    QStringList lines;
    for (const AppliedRow& row : outcome.applied)
        lines.append(resultText(m_ws, row));
    m_prompts->information(this, m_ws.text(TextIndex::PlanApplied) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    return succeeded();
}
