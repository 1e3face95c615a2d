#include "windows/TFOpenConf.h"

#include "lang/TextIndex.h"
#include "seams/Clock.h"
#include "seams/Prompts.h"
#include "shell/ConfigurationTransfer.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/NameList.h"
#include "widgets/ResultLine.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

namespace {

// Distances the list keeps from the right and bottom edges, and the buttons from the right edge,
// as the dialog is resized.
constexpr int ListRightMargin = 16;
// The result line's two lines lie between the list and the button panel.
constexpr int ResultHeight = 30;
// 48 for the button panel and its gap, 30 for the result line and 4 more give 82 pixels kept free
// below the list.
constexpr int ListBottomMargin = 48 + ResultHeight + 4;
// Both offsets count from the right edge to a button's left edge. With buttons 110 wide, 246 and
// 128 leave 8 pixels between them and 18 to the right of Cancel.
constexpr int OkRightOffset = 246;
constexpr int CancelRightOffset = 128;
// The column of buttons on whole configurations, right of the list.
constexpr int ColumnWidth = 110;
constexpr int ColumnButtonHeight = 28;
constexpr int ColumnSpacing = 8;
constexpr int ColumnButtons = 4;
constexpr int ListTop = 94;

} // namespace

TFOpenConf::TFOpenConf(Workspace& ws, Services services, QWidget* parent)
    : FabDialog(ws, parent)
    , m_services(services) {
    setObjectName(QStringLiteral("TFOpenConf"));
    // Modal without a nested event loop: the main window reacts to finished().
    setModal(true);
    setMinimumSize(2 * 110 + 8 + 2 * 18,
                   ListTop + ColumnButtons * (ColumnButtonHeight + ColumnSpacing) + ListBottomMargin);
    setClientSize(377, 351, false);

    Label1 = Look::label(this, "Label1", 16, 70, false, Qt::black);
    ListBox1 = Look::named<QListWidget>(this, "ListBox1");
    elideNames(ListBox1);

    QWidget* panel = buttonPanel();
    Btn_OK = Look::pictureButton(panel, "Btn_OK", Pictures::Kind::Ok, QRect(0, 6, 110, 28));
    Btn_Cancel = Look::pictureButton(panel, "Btn_Cancel", Pictures::Kind::Cancel, QRect(0, 6, 110, 28));

    Btn_Copy = Look::named<QPushButton>(this, "Btn_Copy");
    Btn_Export = Look::named<QPushButton>(this, "Btn_Export");
    Btn_Import = Look::named<QPushButton>(this, "Btn_Import");
    Btn_Delete = Look::named<QPushButton>(this, "Btn_Delete");
    L_Result = new ResultLine(m_ws, this);
    L_Result->setObjectName(QStringLiteral("L_Result"));

    Handlers::connect(ListBox1, &QListWidget::currentRowChanged, this, nullptr, &TFOpenConf::ListBox1Click);
    Handlers::connect(Btn_Copy, &QPushButton::clicked, this, m_services.prompts, &TFOpenConf::Btn_CopyClick);
    Handlers::connect(Btn_Export, &QPushButton::clicked, this, m_services.prompts, &TFOpenConf::Btn_ExportClick);
    Handlers::connect(Btn_Import, &QPushButton::clicked, this, m_services.prompts, &TFOpenConf::Btn_ImportClick);
    Handlers::connect(Btn_Delete, &QPushButton::clicked, this, m_services.prompts, &TFOpenConf::Btn_DeleteClick);
    Handlers::connect(Btn_OK, &QPushButton::clicked, this, nullptr, &QDialog::accept);
    Handlers::connect(Btn_Cancel, &QPushButton::clicked, this, nullptr, &QDialog::reject);

    placeControls();
    Set_Lang();
}

void TFOpenConf::Set_Lang() {
    setWindowTitle(m_ws.text(TextIndex::OpenConf::Title));
    Look::setCaption(L_SW_Desc, m_ws.text(TextIndex::OpenConf::Subtitle));
    Look::setCaption(Label1, m_ws.text(TextIndex::OpenConf::ListCaption));
    Btn_OK->setText(m_ws.text(TextIndex::OpenConf::Ok));
    Btn_Cancel->setText(m_ws.text(TextIndex::OpenConf::Cancel));
    ListBox1->setToolTip(m_ws.text(TextIndex::OpenConf::ListHint));
    Btn_OK->setToolTip(m_ws.text(TextIndex::OpenConf::OkHint));
    Btn_Cancel->setToolTip(m_ws.text(TextIndex::OpenConf::CancelHint));
    Btn_Copy->setText(m_ws.text(TextIndex::CopyCaption));
    Btn_Export->setText(m_ws.text(TextIndex::ExportCaption));
    Btn_Import->setText(m_ws.text(TextIndex::ImportCaption));
    Btn_Delete->setText(m_ws.text(TextIndex::DeleteCaption));
    Btn_Copy->setToolTip(m_ws.text(TextIndex::CopyTip));
    Btn_Export->setToolTip(m_ws.text(TextIndex::ExportTip));
    Btn_Import->setToolTip(m_ws.text(TextIndex::ImportTip));
    Btn_Delete->setToolTip(m_ws.text(TextIndex::DeleteTip));
    L_Result->retranslate();
}

void TFOpenConf::resizeEvent(QResizeEvent* event) {
    FabDialog::resizeEvent(event);
    placeControls();
}

// Everything is worked out from the present window size, so it can be called at any time. In a
// window 377 by 351 the column starts at 377 - 16 - 110 = 251, and the list gets 251 - 8 - 16 =
// 227 by 351 - 94 - 82 = 175 pixels.
void TFOpenConf::placeControls() {
    const int columnLeft = width() - ListRightMargin - ColumnWidth;
    ListBox1->setGeometry(16, ListTop, columnLeft - ColumnSpacing - 16, height() - ListTop - ListBottomMargin);
    int top = ListTop;
    for (QPushButton* button : {Btn_Copy, Btn_Export, Btn_Import, Btn_Delete}) {
        button->setGeometry(columnLeft, top, ColumnWidth, ColumnButtonHeight);
        top += ColumnButtonHeight + ColumnSpacing;
    }
    Btn_OK->move(width() - OkRightOffset, 6);
    Btn_Cancel->move(width() - CancelRightOffset, 6);
    // The line starts 72 pixels above the bottom edge and ends 42 above it, so it stays clear of
    // the list, which ends at 82.
    L_Result->setGeometry(16, height() - 40 - ResultHeight - 2, width() - 2 * 16, ResultHeight);
}

void TFOpenConf::Load_Existing_Configuration() {
    SL = Configurations::list(m_ws.Projects_Dir);
}

int TFOpenConf::Search_Open_Conf(const QString& snc) const {
    return Configurations::search(SL, snc);
}

void TFOpenConf::FormShow() {
    refreshList(QString());
}

void TFOpenConf::refreshList(const QString& wanted) {
    // The configurations have changed (or the dialog is shown afresh): what an export said is past.
    L_Result->clearResult();
    SL.clear();
    Load_Existing_Configuration();
    ListBox1->clear();
    for (const QString& name : std::as_const(SL)) {
        auto* entry = new QListWidgetItem(name, ListBox1);
        // The whole name, also when the list shows it shortened.
        entry->setToolTip(name);
    }

    int row = wanted.isEmpty() ? -1 : int(SL.indexOf(wanted));
    if (row < 0)
        row = Search_Open_Conf(Configurations::openName(m_ws));
    if (row < 0 && !SL.isEmpty())
        row = 0;
    ListBox1->setCurrentRow(row);
    Name_Conf = row < 0 ? QString() : SL.at(row);
}

// Without a current item, as while the list is being refilled, Name_Conf is left alone;
// refreshList() settles it at the end.
void TFOpenConf::ListBox1Click() {
    if (QListWidgetItem* item = ListBox1->currentItem())
        Name_Conf = item->text();
}

QString TFOpenConf::exportFilter() const {
    return m_ws.text(TextIndex::ExportFileFilter) + QStringLiteral(" (*.xml)");
}

std::optional<QString> TFOpenConf::askNewName(int title, int label, const QString& proposed) {
    QString offered = proposed;
    QString shownLabel = m_ws.text(label);
    // Each round offers what was typed last, so a refused name can be edited instead of typed
    // again.
    for (;;) {
        std::optional<QString> name = m_services.prompts->askText(this, m_ws.text(title), shownLabel, offered);
        if (!name)
            return std::nullopt;
        const std::optional<int> refused = Configurations::newNameRefusal(m_ws.Projects_Dir, *name);
        if (!refused)
            return name;
        // Built from the plain label each time, so that after several refusals only the latest
        // reason is shown.
        shownLabel = m_ws.text(*refused) + QLatin1Char('\n') + m_ws.text(label);
        offered = *name;
    }
}

Result<void> TFOpenConf::Btn_CopyClick() {
    if (Name_Conf.isEmpty())
        return succeeded();
    const std::optional<QString> name = askNewName(TextIndex::CopyTitle, TextIndex::CopyNameLabel, Name_Conf);
    if (!name)
        return succeeded();
    const Result<QString> made = ConfigurationTransfer::copy(m_ws, Name_Conf, *name);
    if (!made)
        return made.failure();
    refreshList(*name);
    return succeeded();
}

Result<void> TFOpenConf::Btn_ExportClick() {
    if (Name_Conf.isEmpty())
        return succeeded();
    const QString chosen = m_services.prompts->saveFileName(this, QDir::homePath(), exportFilter());
    if (chosen.isEmpty())
        return succeeded();
    const QString file = ConfigurationTransfer::exportFileName(chosen);
    if (QFileInfo::exists(file) &&
        !m_services.prompts->question(this, m_ws.text(TextIndex::FileExists), Prompts::Default::No))
        return succeeded();
    const Result<QString> written = ConfigurationTransfer::exportTo(
        m_ws, Name_Conf, file, m_services.clock->currentDateTime(), AtLink::ReplaceTarget);
    if (!written)
        return written.failure();
    L_Result->showFile(TextIndex::ExportWritten, *written);
    return succeeded();
}

Result<void> TFOpenConf::Btn_ImportClick() {
    const QString file = m_services.prompts->openFileName(this, QDir::homePath(), exportFilter());
    if (file.isEmpty())
        return succeeded();
    // The file is read before a name is asked for: an unreadable one fails at once, and the name
    // stored in a good one can be proposed.
    const Result<ConfigurationTransfer::Exported> exported = ConfigurationTransfer::readExport(m_ws, file);
    if (!exported)
        return exported.failure();
    // The file stays chosen while the name is asked for again.
    const std::optional<QString> name = askNewName(TextIndex::ImportTitle, TextIndex::ImportNameLabel, exported->name);
    if (!name)
        return succeeded();
    const Result<QString> made = ConfigurationTransfer::importAs(m_ws, *exported, *name);
    if (!made)
        return made.failure();
    refreshList(*name);
    return succeeded();
}

Result<void> TFOpenConf::Btn_DeleteClick() {
    if (Name_Conf.isEmpty() ||
        !m_services.prompts->question(this, m_ws.text(TextIndex::DeleteQuestion).arg(Name_Conf), Prompts::Default::No))
        return succeeded();
    // The outcome is kept until the list is filled again. Returning a failure at once would leave
    // rows on show that may no longer exist.
    Result<void> removed = ConfigurationTransfer::remove(m_ws, Name_Conf);
    // What is left is listed, also after a deletion that failed part-way.
    refreshList(QString());
    return removed;
}
