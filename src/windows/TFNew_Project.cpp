/*
 * Takes a name, creates a configuration under it and opens it in the workspace before the dialog
 * closes. A click on OK and Enter in the name box both end in Btn_OKClick(), the one place where
 * the work is done. A refused name is reported and leaves the dialog open with the typed text in
 * place, so it can be corrected.
 */
#include "windows/TFNew_Project.h"

#include "lang/TextIndex.h"
#include "seams/Prompts.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"

#include <QKeyEvent>
#include <QLineEdit>

TFNew_Project::TFNew_Project(Workspace& ws, Services services, QWidget* parent)
    : FabDialog(ws, parent)
    , m_services(services) {
    setObjectName(QStringLiteral("TFNew_Project"));
    // Modal without a nested event loop: the main window reacts to finished().
    setModal(true);
    setClientSize(331, 162);

    Label1 = Look::label(this, "Label1", 16, 70, false, Qt::black);
    E_New_Proj = Look::named<QLineEdit>(this, "E_New_Proj");
    E_New_Proj->setGeometry(16, 94, 297, 21);
    E_New_Proj->installEventFilter(this);

    QWidget* panel = buttonPanel();
    Btn_OK = Look::pictureButton(panel, "Btn_OK", Pictures::Kind::Ok, QRect(85, 6, 110, 28));
    Btn_Cancel = Look::pictureButton(panel, "Btn_Cancel", Pictures::Kind::Cancel, QRect(203, 6, 110, 28));
    // Enter is handled by the name box alone, so that a default button cannot run OK a second time.
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);

    Handlers::connect(Btn_OK, &QPushButton::clicked, this, m_services.prompts, &TFNew_Project::Btn_OKClick);
    Handlers::connect(Btn_Cancel, &QPushButton::clicked, this, m_services.prompts, &QDialog::reject);

    // Set_Lang() writes to the label, the name box and both buttons, so it can run only once they
    // exist.
    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    setWindowTitle(m_ws.text(TextIndex::NewProject::Title));
    Look::setCaption(L_SW_Desc, m_ws.text(TextIndex::NewProject::Subtitle));
    Look::setCaption(Label1, m_ws.text(TextIndex::NewProject::NameCaption));
    Btn_OK->setText(m_ws.text(TextIndex::NewProject::Ok));
    Btn_Cancel->setText(m_ws.text(TextIndex::NewProject::Cancel));
    E_New_Proj->setToolTip(m_ws.text(TextIndex::NewProject::NameHint));
    Btn_OK->setToolTip(m_ws.text(TextIndex::NewProject::OkHint));
    Btn_Cancel->setToolTip(m_ws.text(TextIndex::NewProject::CancelHint));
}

// A dialog shown again starts with an empty box, not with the name typed last time.
void TFNew_Project::FormShow() {
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

bool TFNew_Project::eventFilter(QObject* watched, QEvent* event) {
    if (watched == E_New_Proj && event->type() == QEvent::KeyPress &&
        E_New_ProjKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    return FabDialog::eventFilter(watched, event);
}

// Return is the main key and Enter the one on the keypad. The key counts as taken even when the
// name is refused, so the dialog does not act on it as well.
bool TFNew_Project::E_New_ProjKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    Btn_OKClick();
    return true;
}

void TFNew_Project::Btn_OKClick() {
    // The name exactly as typed: no trimming.
    const QString name = E_New_Proj->text();
    if (const Result<void> made = Configurations::create(m_ws, name); !made) {
        m_services.prompts->error(this, made.error());
        return;
    }
    // Opening comes before accept(), because accept() emits finished() and the main window reacts
    // to that.
    Configurations::open(m_ws, name);
    accept();
}
