/*
 * Offers the serial ports present, remembers the one the user accepts and builds the serial
 * updater's command from it. The constructor adds the first step's widgets to UpdateDialog, and
 * FormShow and the refresh button both refill the list through update_ComPort. The choice is kept
 * nowhere but in CB_Com: acceptFirstStep and updaterCommand each read its current text when they
 * run.
 */
#include "windows/TFBootSer.h"

#include "lang/TextIndex.h"
#include "seams/Prompts.h"
#include "seams/SerialPortLister.h"
#include "update/DeviceMemory.h"
#include "update/UpdateWorkflow.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "workspace/NaturalOrder.h"
#include "workspace/Workspace.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TFBootSer::TFBootSer(Workspace& ws, Services services, QWidget* parent)
    : UpdateDialog(ws, services, "TFBootSer",
                   {TextIndex::BootSer::Title, TextIndex::BootSer::Subtitle, TextIndex::BootSer::Options,
                    TextIndex::BootSer::Cancel, TextIndex::BootSer::Next, TextIndex::BootSer::Update,
                    TextIndex::BootSer::CancelHint, TextIndex::BootSer::NextHint, TextIndex::BootSer::FirstOptionHint,
                    TextIndex::BootSer::UpdateHint},
                   UpdatePath::Serial, parent) {
    L_Steps1 = Look::label(this, "L_Steps1", 16, 75, true);
    L_Steps2 = Look::label(this, "L_Steps2", 36, 93);
    L_Steps3 = Look::label(this, "L_Steps3", 36, 112);
    L_Steps4 = Look::label(this, "L_Steps4", 36, 131);
    L_Steps5 = Look::label(this, "L_Steps5", 36, 176);

    CB_Com = Look::named<QComboBox>(this, "CB_Com");
    CB_Com->setEditable(false);
    CB_Com->setGeometry(54, 151, 149, 21);
    Btn_COM_List = Look::pictureButton(this, "Btn_COM_List", Pictures::Kind::Refresh, QRect(209, 148, 34, 28));

    // Hands the base the widgets that belong to the first step; one added to that step must be
    // added to this list too.
    addOptionsAndButtons({L_Steps1, L_Steps2, L_Steps3, L_Steps4, L_Steps5, CB_Com, Btn_COM_List});
    Handlers::connect(Btn_COM_List, &QPushButton::clicked, this, m_services.prompts, &TFBootSer::Btn_COM_ListClick);
    // Comes last because setting the texts needs the widgets made above to exist.
    Set_Lang();
}

void TFBootSer::applyFirstStepTexts(const Workspace& ws) {
    Look::setCaption(L_Steps1, ws.text(TextIndex::BootSer::Step1));
    Look::setCaption(L_Steps2, ws.text(TextIndex::BootSer::Step2));
    Look::setCaption(L_Steps3, ws.text(TextIndex::BootSer::Step3));
    Look::setCaption(L_Steps4, ws.text(TextIndex::BootSer::Step4));
    Look::setCaption(L_Steps5, ws.text(TextIndex::BootSer::Step5));
    Btn_COM_List->setToolTip(ws.text(TextIndex::BootSer::PortListHint));
    CB_Com->setToolTip(ws.text(TextIndex::BootSer::PortHint));
}

QStringList TFBootSer::EnumPorts() {
    QStringList names = m_services.serialPorts->portNames();
    // ttyS2 before ttyS10, COM3 before COM12: the order the configurations are listed in.
    sortNaturally(names);
    return names;
}

void TFBootSer::update_ComPort() {
    CB_Com->clear();
    CB_Com->addItems(EnumPorts());
    // The port this configuration's device was last updated through, while it is there; else the first.
    const int remembered = CB_Com->findText(DeviceMemoryFile::remembered(m_ws, m_ws.Project_Dir).serialPort);
    // With COM1 and COM3 listed and COM3 remembered, findText gives 1 and COM3 is selected; with
    // COM7 remembered it gives -1 and the first entry is taken. An empty list ends at -1, so the
    // current text is empty and acceptFirstStep refuses it.
    CB_Com->setCurrentIndex(remembered >= 0 ? remembered : (CB_Com->count() > 0 ? 0 : -1));
}

void TFBootSer::FormShow() {
    update_ComPort();
    L_Steps1->move(16, 75);
    L_Steps2->move(36, 93);
    L_Steps3->move(36, 112);
    L_Steps4->move(36, 131);
    L_Steps5->move(36, 176);
    CB_Com->move(54, 151);
    Btn_COM_List->move(209, 148);
    UpdateDialog::FormShow();
}

// Refilling starts from the remembered port again, so a port picked in the list but not yet
// accepted with Next is not kept.
void TFBootSer::Btn_COM_ListClick() {
    update_ComPort();
}

bool TFBootSer::acceptFirstStep() {
    if (!CB_Com->currentText().isEmpty()) {
        // As with the Ethernet address: remembering must not stand between the user and the update.
        (void)DeviceMemoryFile::rememberSerialPort(m_ws, CB_Com->currentText());
        return true;
    }
    m_services.prompts->error(this, m_ws.text(TextIndex::SelectComPort));
    return false;
}

UpdaterCommand TFBootSer::updaterCommand() const {
    return serialUpdaterCommand(m_ws, CB_Com->currentText(), chosenOptions());
}

// Has no refusal of its own: acceptFirstStep has already turned away an empty port.
Result<UpdaterCommand> TFBootSer::launchCommand() const {
    return updaterCommand();
}
