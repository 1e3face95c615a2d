/*
 * A modal dialog that lists the configurations of the projects directory and keeps the chosen name
 * in Name_Conf. FormShow refills the list and preselects the open configuration; after that, a
 * change of row updates Name_Conf. OK and Cancel only close the dialog, so after a cancel
 * Name_Conf may hold a newly selected name, and the dialog's result has to be looked at first.
 */
#include "app/TFOpenConf.h"

#include "app/Configurations.h"
#include "app/Workspace.h"
#include "common/Handlers.h"
#include "common/Look.h"

#include <QListWidget>

namespace {

// Distances the list keeps from the right and bottom edges, and the buttons from the right edge,
// as the dialog is resized.
constexpr int ListRightMargin = 16;
constexpr int ListBottomMargin = 48;
constexpr int OkRightOffset = 246;
constexpr int CancelRightOffset = 128;

} // namespace

TFOpenConf::TFOpenConf(Workspace& ws, QWidget* parent)
    : FabDialog(ws, parent) {
    setObjectName(QStringLiteral("TFOpenConf"));
    // Modal without a nested event loop: the main window reacts to finished().
    setModal(true);
    // Wide enough for two 110-pixel buttons, a gap of 8 and margins of 18 (264), and high enough
    // for 40 pixels of list below its top at 94 (182).
    setMinimumSize(2 * 110 + 8 + 2 * 18, 94 + 40 + ListBottomMargin);
    setClientSize(377, 351, false);

    Label1 = Look::label(this, "Label1", 16, 70, false, Qt::black);
    ListBox1 = Look::named<QListWidget>(this, "ListBox1");

    QWidget* panel = buttonPanel();
    Btn_OK = Look::pictureButton(panel, "Btn_OK", Pictures::Kind::Ok, QRect(0, 6, 110, 28));
    Btn_Cancel = Look::pictureButton(panel, "Btn_Cancel", Pictures::Kind::Cancel, QRect(0, 6, 110, 28));

    Handlers::connect(ListBox1, &QListWidget::currentRowChanged, this, nullptr, &TFOpenConf::ListBox1Click);
    Handlers::connect(Btn_OK, &QPushButton::clicked, this, nullptr, &QDialog::accept);
    Handlers::connect(Btn_Cancel, &QPushButton::clicked, this, nullptr, &QDialog::reject);

    placeControls();
    Set_Lang();
}

void TFOpenConf::Set_Lang() {
    setWindowTitle(m_ws.text(33));
    Look::setCaption(L_SW_Desc, m_ws.text(34));
    Look::setCaption(Label1, m_ws.text(35));
    Btn_OK->setText(m_ws.text(36));
    Btn_Cancel->setText(m_ws.text(37));
    ListBox1->setToolTip(m_ws.text(180));
    Btn_OK->setToolTip(m_ws.text(181));
    Btn_Cancel->setToolTip(m_ws.text(182));
}

void TFOpenConf::resizeEvent(QResizeEvent* event) {
    FabDialog::resizeEvent(event);
    placeControls();
}

void TFOpenConf::placeControls() {
    ListBox1->setGeometry(16, 94, width() - 16 - ListRightMargin, height() - 94 - ListBottomMargin);
    Btn_OK->move(width() - OkRightOffset, 6);
    Btn_Cancel->move(width() - CancelRightOffset, 6);
}

void TFOpenConf::Load_Existing_Configuration() {
    SL = Configurations::list(m_ws.Projects_Dir);
}

int TFOpenConf::Search_Open_Conf(const QString& snc) const {
    return Configurations::search(SL, snc);
}

void TFOpenConf::FormShow() {
    SL.clear();
    Load_Existing_Configuration();
    ListBox1->clear();
    ListBox1->addItems(SL);

    // A row indexes SL and the list alike, as the items are added in SL's order.
    int row = Search_Open_Conf(Configurations::openName(m_ws));
    if (row < 0 && !SL.isEmpty())
        row = 0;
    ListBox1->setCurrentRow(row);
    // Set here as well as by the row's signal: with an empty list there is no item to take a name
    // from, and the name of an earlier showing would remain.
    Name_Conf = row < 0 ? QString() : SL.at(row);
}

void TFOpenConf::ListBox1Click() {
    // Clearing the list can bring a call without a current item; the name is then left alone.
    if (QListWidgetItem* item = ListBox1->currentItem())
        Name_Conf = item->text();
}
