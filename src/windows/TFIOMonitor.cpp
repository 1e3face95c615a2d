/*
 * Polls a block of Modbus coils, inputs or registers from one gateway, shows the values in a table
 * and writes single values on request. Starting checks the settings, aims m_monitor and locks the
 * inputs until it is stopped; the polled signal then refreshes the table and the lines below it.
 * MonitorValues stores no values but reads them from m_monitor, so the window must tell it when
 * the block or the values change. A write runs in stages through the event loop: read the old
 * value, ask the user, send, report. m_writing is true from the first stage until endWrite.
 */
#include "windows/TFIOMonitor.h"

#include "lang/TextIndex.h"
#include "modbus/ModbusRanges.h"
#include "modbus/ModbusTexts.h"
#include "seams/Prompts.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/ResultLine.h"
#include "widgets/SelectOnEntry.h"
#include "workspace/Workspace.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

constexpr int ClientWidth = 760;
constexpr int ClientHeight = 640;
constexpr int Margin = 16;
constexpr int SecondColumn = 260;
constexpr int ThirdColumn = 470;
constexpr int ButtonWidth = 110;
// Under the settings, the line that names the gateway polled; the table below it.
constexpr int TargetTop = 176;
constexpr int TableTop = 198;
// The yellow that marks a value changed since the poll before.
const QColor ChangedBackground(255, 232, 128);

// The functions in the order the drop-down lists them.
constexpr ModbusTable Tables[] = {ModbusTable::Coils, ModbusTable::DiscreteInputs, ModbusTable::HoldingRegisters,
                                  ModbusTable::InputRegisters};
// The index of HoldingRegisters in Tables, counted from 0; it must follow any change to that
// order.
constexpr int HoldingRegistersEntry = 2;

QLineEdit* edit(QWidget* parent, const char* name, int left, int top, int width, const QString& text) {
    auto* box = Look::named<QLineEdit>(parent, name);
    box->setGeometry(left, top, width, 21);
    box->setText(text);
    selectOnEntry(box);
    return box;
}

QComboBox* dropDown(QWidget* parent, const char* name, int left, int top, int width) {
    auto* box = Look::named<QComboBox>(parent, name);
    box->setGeometry(left, top, width, 22);
    return box;
}

// A line of text across the window.
template <class Line = QLabel, class... Arguments>
Line* line(QWidget* parent, const char* name, Arguments&... arguments) {
    // Extra arguments go in front of the parent: without any, this makes QLabel(parent), while
    // resultLine passes the workspace and gets ResultLine(ws, parent). They are taken by
    // reference, so the workspace is not copied.
    auto* label = new Line(arguments..., parent);
    label->setObjectName(QLatin1String(name));
    QPalette gray = label->palette();
    gray.setColor(QPalette::WindowText, Look::Gray);
    label->setPalette(gray);
    return label;
}

// A result line of one row, across the window.
ResultLine* resultLine(QWidget* parent, const char* name, const Workspace& ws) {
    auto* result = line<ResultLine>(parent, name, ws);
    // placeControls gives the line a height of 18, which has room for one row only.
    result->setWordWrap(false);
    result->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return result;
}

// A gateway's address, port and unit: the same values go to the same gateway.
bool sameGateway(const ModbusTarget& one, const ModbusTarget& other) {
    // The time-out is left out on purpose of the comparison: changing it alone does not make
    // values already read belong to another gateway.
    return one.host == other.host && one.port == other.port && one.unit == other.unit;
}

} // namespace

// The table's rows: a block's addresses and the values of the last answered poll, in the chosen
// format, those that changed since the poll before on yellow.
class MonitorValues : public QAbstractTableModel {
public:
    // ColumnCount comes last so that its value, 2, is the number of columns before it.
    enum Column { AddressColumn, ValueColumn, ColumnCount };

    MonitorValues(const Workspace& ws, const RegisterMonitor& monitor, QObject* parent)
        : QAbstractTableModel(parent)
        , m_ws(ws)
        , m_monitor(monitor) {}

    // A table has no child rows, hence 0 under a valid parent. The count is the model's own copy,
    // so the view sees it change only inside the reset in blockChanged.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override {
        const int row = index.row();
        // Rows follow the block and not the answers: if a block of 10 has no values yet, ten
        // addresses are listed with empty value cells.
        const bool hasValue = row < m_monitor.values().size();
        switch (role) {
        case Qt::DisplayRole:
            // The address is worked out from the row: in a block starting at 100, row 3 shows 103.
            if (index.column() == AddressColumn)
                return QString::number(m_monitor.block().start + row);
            return hasValue ? valueText(m_monitor.values().at(row), m_format, ModbusRanges::isBitTable(m_table))
                            : QString();
        case Qt::TextAlignmentRole:
            // The value starts next to its address, at the left of the column that takes the rest of the width.
            return index.column() == AddressColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // value(row) yields false where no entry exists, so a missing change mark simply
            // leaves the cell uncoloured.
            if (hasValue && index.column() == ValueColumn && m_monitor.changed().value(row))
                return ChangedBackground;
            return QVariant();
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        return m_ws.text(section == AddressColumn ? TextIndex::MonitorColumnAddress : TextIndex::MonitorColumnValue);
    }

    // The stored numbers stay the same and only their text differs, so the value cells are
    // repainted without a reset.
    void setFormat(ValueFormat format) {
        m_format = format;
        valuesChanged();
    }

    // The block has changed: rows afresh.
    void blockChanged() {
        // The view may not ask for rows while they are being replaced, so both copies are taken
        // between begin and end. The monitor must already hold the new block when this is called.
        beginResetModel();
        m_rows = m_monitor.block().count;
        m_table = m_monitor.block().table;
        endResetModel();
    }

    void valuesChanged() {
        // Without rows, the last index would be built from row -1 and be invalid. The address
        // column is left out because addresses change only with the block.
        if (m_rows > 0)
            emit dataChanged(index(0, ValueColumn), index(m_rows - 1, ValueColumn));
    }

    void languageChanged() { emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1); }

private:
    // References to the window's workspace and monitor, so data() and headerData() answer from
    // their present state.
    const Workspace& m_ws;
    const RegisterMonitor& m_monitor;
    int m_rows = 0;
    ModbusTable m_table = ModbusTable::HoldingRegisters;
    ValueFormat m_format = ValueFormat::Decimal;
};

// Creates the controls, connects them, fills in the texts and only then selects the initial
// entries and places everything. Positions given as 0 here are provisional; placeControls sets the
// real ones.
TFIOMonitor::TFIOMonitor(Workspace& ws, Services services, QWidget* parent)
    : FabDialog(ws, parent)
    , m_services(services)
    , m_monitor(*services.modbus, *services.clock) {
    setObjectName(QStringLiteral("TFIOMonitor"));
    setModal(true);
    setMinimumSize(ClientWidth, 480);
    setClientSize(ClientWidth, ClientHeight, false);

    L_Function = Look::label(this, "L_Function", Margin, 70, true);
    CB_Function = dropDown(this, "CB_Function", Margin, 90, 220);
    L_Start = Look::label(this, "L_Start", SecondColumn, 70, true);
    E_Start = edit(this, "E_Start", SecondColumn, 90, 90, QStringLiteral("0"));
    L_Count = Look::label(this, "L_Count", ThirdColumn, 70, true);
    E_Count = edit(this, "E_Count", ThirdColumn, 90, 90, QStringLiteral("10"));
    L_Unit = Look::label(this, "L_Unit", Margin, 122, true);
    E_Unit = edit(this, "E_Unit", Margin, 142, 90, QString::number(ModbusTarget::DefaultUnit));
    L_Interval = Look::label(this, "L_Interval", SecondColumn, 122, true);
    E_Interval = edit(this, "E_Interval", SecondColumn, 142, 90, QString::number(ModbusRanges::DefaultPollMs));
    L_Format = Look::label(this, "L_Format", ThirdColumn, 122, true);
    CB_Format = dropDown(this, "CB_Format", ThirdColumn, 142, 140);
    Btn_Start = Look::pictureButton(this, "Btn_Start", Pictures::Kind::Next, QRect(0, 87, ButtonWidth, 28));
    Btn_Stop = Look::pictureButton(this, "Btn_Stop", Pictures::Kind::Cancel, QRect(0, 139, ButtonWidth, 28));
    Btn_Stop->setEnabled(false);

    Grid_Values = Look::named<QTableView>(this, "Grid_Values");
    m_values = new MonitorValues(m_ws, m_monitor, this);
    Grid_Values->setModel(m_values);
    Grid_Values->verticalHeader()->hide();
    Grid_Values->setSelectionMode(QAbstractItemView::NoSelection);
    Grid_Values->verticalHeader()->setDefaultSectionSize(Grid_Values->fontMetrics().height() + 6);
    Grid_Values->horizontalHeader()->resizeSection(MonitorValues::AddressColumn, 110);
    // The values take the rest of the table's width, whatever the window's.
    Grid_Values->horizontalHeader()->setStretchLastSection(true);
    Grid_Values->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    L_Target = line(this, "L_Target");

    L_Write_Address = Look::label(this, "L_Write_Address", Margin, 0, true);
    E_Write_Address = edit(this, "E_Write_Address", Margin, 0, 90, QString());
    L_Write_Value = Look::label(this, "L_Write_Value", SecondColumn, 0, true);
    E_Write_Value = edit(this, "E_Write_Value", SecondColumn, 0, 90, QString());
    Btn_Write = Look::pictureButton(this, "Btn_Write", Pictures::Kind::Update, QRect(ThirdColumn, 0, ButtonWidth, 28));
    L_Write_Result = resultLine(this, "L_Write_Result", m_ws);
    L_Status = line(this, "L_Status");
    L_Outcome = resultLine(this, "L_Outcome", m_ws);

    Btn_Close = Look::pictureButton(buttonPanel(), "Btn_Close", Pictures::Kind::Cancel, QRect(0, 6, ButtonWidth, 28));

    Handlers::connect(Btn_Start, &QPushButton::clicked, this, m_services.prompts, &TFIOMonitor::Btn_StartClick);
    Handlers::connect(Btn_Stop, &QPushButton::clicked, this, m_services.prompts, &TFIOMonitor::Btn_StopClick);
    Handlers::connect(Btn_Write, &QPushButton::clicked, this, m_services.prompts, &TFIOMonitor::Btn_WriteClick);
    Handlers::connect(CB_Format, &QComboBox::currentIndexChanged, this, m_services.prompts,
                      &TFIOMonitor::CB_FormatChange);
    Handlers::connect(CB_Function, &QComboBox::currentIndexChanged, this, m_services.prompts,
                      &TFIOMonitor::CB_FunctionChange);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged, unlike textEdited, is also sent when setGateway fills the box, so the target
    // line follows both typing and code.
    connect(E_Unit, &QLineEdit::textChanged, this, &TFIOMonitor::showTarget);
    // Single-shot with an interval of 0: it fires once, when control is back in the event loop,
    // and endWrite can still stop it before that.
    m_askWrite.setSingleShot(true);
    m_askWrite.setInterval(0);
    Handlers::connect(&m_askWrite, &QTimer::timeout, this, m_services.prompts, [this] { writeRead(m_pendingWrite); });
    Handlers::connect(&m_monitor, &RegisterMonitor::polled, this, m_services.prompts, &TFIOMonitor::polled);

    // Has to run before the entries are selected, since it fills both drop-downs and an index
    // cannot be selected in an empty one. It leaves the function at 0, so the step to 2 below
    // sends the change signal and CB_FunctionChange sets the state of the Write button.
    Set_Lang();
    CB_Function->setCurrentIndex(HoldingRegistersEntry);
    CB_Format->setCurrentIndex(0);
    placeControls();
    showStatus();
}

TFIOMonitor::~TFIOMonitor() = default;

void TFIOMonitor::Set_Lang() {
    setWindowTitle(m_ws.text(TextIndex::MonitorTitle));
    Look::setCaption(L_SW_Desc, m_ws.text(TextIndex::MonitorTitle));
    Look::setCaption(L_Function, m_ws.text(TextIndex::MonitorFunctionCaption));
    Look::setCaption(L_Start, m_ws.text(TextIndex::MonitorStartAddressCaption));
    Look::setCaption(L_Count, m_ws.text(TextIndex::MonitorCountCaption));
    Look::setCaption(L_Unit, m_ws.text(TextIndex::GatewayUnitCaption));
    Look::setCaption(L_Interval, m_ws.text(TextIndex::MonitorIntervalCaption));
    Look::setCaption(L_Format, m_ws.text(TextIndex::MonitorFormatCaption));
    Look::setCaption(L_Write_Address, m_ws.text(TextIndex::MonitorWriteAddressCaption));
    Look::setCaption(L_Write_Value, m_ws.text(TextIndex::MonitorWriteValueCaption));
    Btn_Start->setText(m_ws.text(TextIndex::MonitorStartCaption));
    Btn_Stop->setText(m_ws.text(TextIndex::MonitorStopCaption));
    Btn_Write->setText(m_ws.text(TextIndex::MonitorWriteCaption));
    Btn_Write->setToolTip(m_ws.text(TextIndex::MonitorWriteHint));
    Btn_Close->setText(m_ws.text(TextIndex::CloseCaption));

    // Clearing and refilling would otherwise report passing selections to CB_FunctionChange. The
    // blocker lasts until the method returns, and the same index is selected again, so nothing has
    // really changed by then.
    const QSignalBlocker keepFunction(CB_Function);
    // Before the first filling the index is -1, which becomes the first entry.
    const int function = qMax(0, CB_Function->currentIndex());
    CB_Function->clear();
    // The items must be added in the order of Tables, because chosenTable uses the drop-down's
    // index to look up the table.
    for (const int text : {TextIndex::MonitorCoils, TextIndex::MonitorDiscreteInputs,
                           TextIndex::MonitorHoldingRegisters, TextIndex::MonitorInputRegisters})
        CB_Function->addItem(m_ws.text(text));
    CB_Function->setCurrentIndex(function);

    // Keeps the refill from switching the table's format for a moment. The items must stay in the
    // order of ValueFormat, since their index is cast to it.
    const QSignalBlocker keepFormat(CB_Format);
    const int format = qMax(0, CB_Format->currentIndex());
    CB_Format->clear();
    for (const int text :
         {TextIndex::FormatDecimal, TextIndex::FormatHexadecimal, TextIndex::FormatSigned, TextIndex::FormatBinary})
        CB_Format->addItem(m_ws.text(text));
    CB_Format->setCurrentIndex(format);

    m_values->languageChanged();
    L_Outcome->retranslate();
    L_Write_Result->retranslate();
    // These two lines are plain labels with finished texts, so they are composed again instead of
    // retranslated.
    showStatus();
    showTarget();
}

// m_gateway is set before the unit box because changing the box calls showTarget, which reads
// m_gateway. The monitor itself gets the target later, when polling starts or a value is written.
void TFIOMonitor::setGateway(const ModbusTarget& target) {
    m_gateway = target;
    E_Unit->setText(QString::number(target.unit));
    aimAt(target);
}

void TFIOMonitor::aimAt(const ModbusTarget& target) {
    // The table and the lines speak of the gateway they were read from; another one makes them past.
    if (m_linesTarget && !sameGateway(*m_linesTarget, target)) {
        m_monitor.forget();
        // Follows forget() because the model takes its rows from the monitor's block.
        m_values->blockChanged();
        L_Outcome->clearResult();
        L_Write_Result->clearResult();
        showStatus();
    }
    m_linesTarget = target;
    showTarget();
}

// While polling, the line names the target really in use. Otherwise it is the gateway with the
// typed unit, or with its own unit while the typed text is not usable.
ModbusTarget TFIOMonitor::shownTarget() const {
    if (m_monitor.isRunning())
        return m_monitor.target();
    ModbusTarget target = m_gateway;
    if (const Result<quint8> unit = typedUnit())
        target.unit = *unit;
    return target;
}

void TFIOMonitor::showTarget() {
    const ModbusTarget target = shownTarget();
    L_Target->setText(m_ws.text(TextIndex::MonitorTarget)
                          .arg(target.host, QString::number(target.port), QString::number(target.unit)));
}

void TFIOMonitor::resizeEvent(QResizeEvent* event) {
    FabDialog::resizeEvent(event);
    placeControls();
}

// The upper controls keep their height, the lower ones hang from the bottom edge, and the table
// takes what lies between. At 760 by 640 the lines are 728 wide, panelTop is 600, writeTop 504,
// and the table is 504 - 28 - 198 = 278 high. At the minimum height of 480 it still has 118.
void TFIOMonitor::placeControls() {
    const int right = width() - Margin;
    Btn_Start->move(right - ButtonWidth, 87);
    Btn_Stop->move(right - ButtonWidth, 139);
    // This button's parent is the button panel, so its top of 6 is counted from the panel and not
    // from the window.
    Btn_Close->move(right - ButtonWidth, 6);

    const int panelTop = height() - 40;
    const int lineWidth = width() - 2 * Margin;
    L_Target->setGeometry(Margin, TargetTop, lineWidth, 18);
    L_Outcome->setGeometry(Margin, panelTop - 22, lineWidth, 18);
    L_Status->setGeometry(Margin, panelTop - 44, lineWidth, 18);
    L_Write_Result->setGeometry(Margin, panelTop - 66, lineWidth, 18);
    const int writeTop = panelTop - 96;
    E_Write_Address->move(Margin, writeTop);
    E_Write_Value->move(SecondColumn, writeTop);
    // Three higher than the box beside it, so that a button 28 high is about centred on a box 21
    // high.
    Btn_Write->move(ThirdColumn, writeTop - 3);
    L_Write_Address->move(Margin, writeTop - 20);
    L_Write_Value->move(SecondColumn, writeTop - 20);
    Grid_Values->setGeometry(Margin, TableTop, lineWidth, writeTop - 28 - TableTop);
}

ModbusTable TFIOMonitor::chosenTable() const {
    // The bounds keep the lookup inside the four entries: with nothing selected, -1 becomes 0.
    return Tables[qBound(0, CB_Function->currentIndex(), 3)];
}

Result<quint8> TFIOMonitor::typedUnit() const {
    const std::optional<int> unit = ModbusRanges::numberIn(E_Unit->text(), 0, ModbusRanges::MaxUnit);
    if (!unit)
        return refusal(m_ws.text(TextIndex::ModbusUnitRange));
    return quint8(*unit);
}

// Checks every setting before changing anything, so a refusal leaves the window, its values and
// the monitor as they were.
Result<void> TFIOMonitor::Btn_StartClick() {
    if (m_monitor.isRunning())
        return succeeded();
    const ModbusTable table = chosenTable();
    const std::optional<int> start = ModbusRanges::numberIn(E_Start->text(), 0, ModbusRanges::MaxAddress);
    if (!start)
        return refusal(m_ws.text(TextIndex::ModbusAddressRange));
    const std::optional<int> count = ModbusRanges::numberIn(E_Count->text(), 1, ModbusRanges::maxCount(table));
    // The largest count depends on the table, and readFits also takes the start address into
    // account. Either failure gives the same refusal, which names the largest count.
    if (!count || !ModbusRanges::readFits(table, *start, *count))
        return refusal(m_ws.text(TextIndex::ModbusCountRange).arg(ModbusRanges::maxCount(table)));
    const Result<quint8> unit = typedUnit();
    if (!unit)
        return unit.failure();
    const std::optional<int> interval =
        ModbusRanges::numberIn(E_Interval->text(), ModbusRanges::MinPollMs, ModbusRanges::MaxPollMs);
    if (!interval)
        return refusal(m_ws.text(TextIndex::ModbusIntervalRange));

    // Host, port and time-out come from the gateway handed over; only the unit is taken from this
    // window.
    ModbusTarget target = m_gateway;
    target.unit = *unit;
    // Clears what was read from another gateway before the new run begins, so that forget() does
    // not fall into it.
    aimAt(target);
    m_monitor.setTarget(target);
    // The casts follow the range checks above. The model is told only afterwards, because it
    // copies the row count from the block the monitor has just been given.
    m_monitor.start({table, quint16(*start), quint16(*count)}, *interval);
    m_values->blockChanged();
    // These settings belong to the run and stay fixed until it is stopped. The format and the
    // write boxes remain usable, and since function and unit are locked, a write during polling
    // goes to the table and unit being polled.
    for (QWidget* setting : std::initializer_list<QWidget*>{CB_Function, E_Start, E_Count, E_Unit, E_Interval})
        setting->setEnabled(false);
    Btn_Start->setEnabled(false);
    Btn_Stop->setEnabled(true);
    L_Outcome->clearResult();
    showStatus();
    // Needed after the start, because shownTarget now reads the monitor's target.
    showTarget();
    return succeeded();
}

// Also called whenever the window is hidden, so it must work when nothing is being polled. The
// table is not cleared: the last values stay readable after stopping.
void TFIOMonitor::Btn_StopClick() {
    m_monitor.stop();
    for (QWidget* setting : std::initializer_list<QWidget*>{CB_Function, E_Start, E_Count, E_Unit, E_Interval})
        setting->setEnabled(true);
    Btn_Start->setEnabled(true);
    Btn_Stop->setEnabled(false);
    // A write under way went with the connection.
    endWrite();
    showTarget();
}

// Only the focus is set, so settings and values from an earlier opening are still there.
void TFIOMonitor::FormShow() {
    CB_Function->setFocus(Qt::OtherFocusReason);
}

void TFIOMonitor::hideEvent(QHideEvent* event) {
    // Closing the window ends the polling and, through endWrite, a write whose question has not
    // been asked yet.
    Btn_StopClick();
    FabDialog::hideEvent(event);
}

void TFIOMonitor::CB_FormatChange() {
    // Acts on the values already read, so the format can be changed while polling or after it.
    m_values->setFormat(ValueFormat(qBound(0, CB_Format->currentIndex(), 3)));
}

void TFIOMonitor::CB_FunctionChange() {
    // Only coils and holding registers can be written.
    Btn_Write->setEnabled(!m_writing && ModbusRanges::isWritable(chosenTable()));
}

// Runs after failed polls as well as answered ones, so the counters in the status line are renewed
// either way.
void TFIOMonitor::polled() {
    m_values->valuesChanged();
    const ModbusOutcome& outcome = m_monitor.lastOutcome();
    // An answer says nothing new; anything else is told until the next one that is not an answer.
    if (outcome.kind != ModbusOutcome::Kind::Answered)
        showOutcome(L_Outcome, outcome);
    showStatus();
}

void TFIOMonitor::showStatus() {
    const RegisterMonitor::Counts& counts = m_monitor.counts();
    // A negative time means that no round trip has been measured, and a dash takes its place.
    const QString roundTrip =
        counts.lastRoundTripMs < 0 ? QStringLiteral("–") : millisecondsText(m_ws, counts.lastRoundTripMs);
    L_Status->setText(m_ws.text(TextIndex::MonitorStatus)
                          .arg(QString::number(counts.requests), QString::number(counts.answers),
                               QString::number(counts.timeouts), QString::number(counts.exceptions), roundTrip));
}

// First stage of a write: checks the inputs, then reads the present value. Nothing is written
// until writeRead has asked the user.
Result<void> TFIOMonitor::Btn_WriteClick() {
    // One write at a time: the value is read, asked about and written before the next may start.
    if (m_writing)
        return succeeded();
    const ModbusTable table = chosenTable();
    if (!ModbusRanges::isWritable(table))
        return refusal(m_ws.text(TextIndex::WriteNotWritable));
    const std::optional<int> address = ModbusRanges::numberIn(E_Write_Address->text(), 0, ModbusRanges::MaxAddress);
    if (!address)
        return refusal(m_ws.text(TextIndex::ModbusAddressRange));
    const std::optional<quint16> value = ModbusRanges::writeValue(table, E_Write_Value->text());
    if (!value)
        return refusal(m_ws.text(TextIndex::ModbusWriteValueRange));
    const Result<quint8> unit = typedUnit();
    if (!unit)
        return unit.failure();
    // During polling the monitor already has its target, and the locked unit box agrees with it.
    // Otherwise it is aimed here, as at a start, because a write does not need polling.
    if (!m_monitor.isRunning()) {
        ModbusTarget target = m_gateway;
        target.unit = *unit;
        aimAt(target);
        m_monitor.setTarget(target);
    }

    // Set before the read is sent, so that a second click or a change of function cannot enable or
    // start another write in between.
    m_writing = true;
    Btn_Write->setEnabled(false);
    L_Write_Result->clearResult();
    // The old value the question names is the one there now, read between two polls.
    const ModbusRequest write = ModbusRequest::write(table, quint16(*address), *value);
    // Taken now because the box can be edited before the answer comes, while the question must
    // show the text that produced this value.
    const QString typed = E_Write_Value->text().trimmed();
    m_monitor.send(ModbusRequest::read(table, write.address, 1), [this, write, typed](const ModbusOutcome& read) {
        // Asked from the event loop, not from inside the answer, so that polling goes on meanwhile.
        m_pendingWrite = {write, read, typed};
        m_askWrite.start();
    });
    return succeeded();
}

// Second stage: a read that failed ends the write with its outcome shown, and nothing is sent to
// the device.
void TFIOMonitor::writeRead(const PendingWrite& pending) {
    const ModbusRequest& write = pending.write;
    const ModbusOutcome& read = pending.read;
    if (read.kind != ModbusOutcome::Kind::Answered) {
        showOutcome(L_Write_Result, read);
        endWrite();
        return;
    }
    // Btn_WriteClick lets only writable tables through, so what is not a coil here is a holding
    // register.
    const bool bit = write.table == ModbusTable::Coils;
    const ValueFormat format = ValueFormat(qBound(0, CB_Format->currentIndex(), 3));
    // The old value in the format of the table, the new one as it was typed, each with its hexadecimal
    // form: in the hexadecimal view a typed 200 is not mistaken for 0x0200.
    const quint16 old = read.values.value(0);
    const QString question =
        m_ws.text(TextIndex::WriteQuestion)
            .arg(m_ws.text(bit ? TextIndex::WriteCoil : TextIndex::WriteHoldingRegister),
                 QString::number(write.address), withHexadecimal(valueText(old, format, bit), old, bit),
                 withHexadecimal(bit ? valueText(write.value, format, bit) : pending.typed, write.value, bit));
    if (!m_services.prompts->question(this, question, Prompts::Default::No)) {
        endWrite();
        return;
    }
    // The request is copied into the callback, because the outcome arrives after this method has
    // returned.
    m_monitor.send(write, [this, write](const ModbusOutcome& outcome) { writeEnded(write, outcome); });
}

// Last stage. It reports the result but does not touch the table, where the new value appears with
// the next answered poll of a block that contains it.
void TFIOMonitor::writeEnded(const ModbusRequest& write, const ModbusOutcome& outcome) {
    if (outcome.kind == ModbusOutcome::Kind::Answered) {
        const bool bit = write.table == ModbusTable::Coils;
        const ValueFormat format = ValueFormat(qBound(0, CB_Format->currentIndex(), 3));
        const QString address = QString::number(write.address);
        const QString value = valueText(write.value, format, bit);
        // Address and value are captured as finished texts, so a later change of format does not
        // alter the report; the wording around them is looked up anew in the current language.
        L_Write_Result->showWording([bit, address, value](const Workspace& ws) {
            return ws.text(TextIndex::WriteDone)
                .arg(ws.text(bit ? TextIndex::WriteCoil : TextIndex::WriteHoldingRegister), address, value);
        });
    } else {
        showOutcome(L_Write_Result, outcome);
    }
    endWrite();
}

void TFIOMonitor::showOutcome(ResultLine* line, const ModbusOutcome& outcome) {
    // Captured along with the outcome, so the line keeps naming the time-out that applied even
    // after the monitor gets another target.
    const int timeoutMs = m_monitor.target().timeoutMs;
    line->showWording([outcome, timeoutMs](const Workspace& ws) { return modbusOutcomeLine(ws, outcome, timeoutMs); });
}

// The common end of a write, whether done, failed, declined or abandoned. Stopping the timer drops
// a question still waiting to be asked, and the button returns only if the chosen table can be
// written.
void TFIOMonitor::endWrite() {
    m_askWrite.stop();
    m_writing = false;
    Btn_Write->setEnabled(ModbusRanges::isWritable(chosenTable()));
}
