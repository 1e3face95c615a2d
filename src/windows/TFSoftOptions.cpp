/*
 * Builds a dialog with a language page and a connection page, and keeps the user's choices apart
 * from the workspace until OK. FormShow copies the stored settings into the controls and rereads
 * the language folder, so each opening starts from the workspace and page one. A click on a flag
 * or name goes through LangClick, which loads the texts at once and asks the other windows to
 * apply them. The manual version check starts in Btn_Check_UpdateClick and ends in versionChecked.
 * Btn_OKClick alone writes the language and the two connection switches back for good.
 */
#include "windows/TFSoftOptions.h"

#include "base/BoundedRead.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "seams/Prompts.h"
#include "seams/UrlOpener.h"
#include "shell/VersionCheck.h"
#include "widgets/ClickableLabel.h"
#include "widgets/Handlers.h"
#include "widgets/InputGuard.h"
#include "widgets/LinkLabel.h"
#include "widgets/Look.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>

namespace {

constexpr int FlagSize = 48;

// A flag picture with its background colour, the colour of its bottom-left pixel, made transparent.
// A null pixmap when the file cannot be read as a picture.
QPixmap flagPicture(const QString& path) {
    const Result<QByteArray> bytes = readBoundedFile(path, ReadLimit::Picture);
    QImage image = bytes ? QImage::fromData(*bytes) : QImage();
    if (image.isNull())
        return QPixmap();
    // Flag files may be stored with a palette or with 24 bits a pixel. The loop below treats a
    // scan line as an array of 32-bit QRgb values, which holds only after this conversion.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The alpha byte is masked off here and in the comparison below, so colour alone decides.
    // Matching pixels are cleared anywhere in the picture, not just around its edge.
    const QRgb background = image.pixel(0, image.height() - 1) & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & RGB_MASK) == background)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

// The flag of a language: its own picture, else the default flag, else none.
QString flagFile(const QString& languageDir, const QString& language) {
    // For the language "German" in folder D this tries D/German.bmp, then D/DefaultFlag.bmp. An
    // empty result tells Update_Lang_Page to show the name without a picture.
    QString own = languageDir + QLatin1Char('/') + language + QStringLiteral(".bmp");
    if (QFileInfo(own).isFile())
        return own;
    QString fallback = languageDir + QStringLiteral("/DefaultFlag.bmp");
    if (QFileInfo(fallback).isFile())
        return fallback;
    return QString();
}

// A read-only file, one without any write permission bit, is not offered. The bits themselves count,
// not whether the current user may write, so that the choice is the same for every user.
bool isReadOnly(const QFileInfo& file) {
    // Mode 0444 has no write bit and counts as read-only; 0464 has one, for the group, and does
    // not.
    return !(file.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

} // namespace

// The controls must exist before Set_Lang writes their captions, because the widget pointers have
// no value until layoutControls assigns them. The virtual call made here runs this class's own
// Set_Lang.
TFSoftOptions::TFSoftOptions(Workspace& ws, Services services, QWidget* parent)
    : FabDialog(ws, parent)
    , m_services(services) {
    setObjectName(QStringLiteral("TFSoftOptions"));
    layoutControls();
    Set_Lang();
}

// Defined here rather than in the header because destroying the unique_ptr needs the complete
// InputGuard type, which the header only declares forward.
TFSoftOptions::~TFSoftOptions() = default;

// Creates every control once and connects its handlers. Captions are left to Set_Lang, so a
// language change never has to rebuild the layout.
void TFSoftOptions::layoutControls() {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setClientSize(500, 400);

    PC_Options = Look::named<QTabWidget>(this, "PC_Options");
    PC_Options->setGeometry(8, 68, 484, 284);
    TS_Language = Look::named<QWidget>(PC_Options, "TS_Language");
    TS_Con_Options = Look::named<QWidget>(PC_Options, "TS_Con_Options");
    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());

    // The language page: six slots in two columns of three, the page buttons below.
    L_Sel_Lang = Look::label(TS_Language, "L_Sel_Lang", 16, 12, true);
    static const char* const pictureNames[SlotsPerPage] = {"I_L1", "I_L2", "I_L3", "I_L4", "I_L5", "I_L6"};
    static const char* const labelNames[SlotsPerPage] = {"L_L1", "L_L2", "L_L3", "L_L4", "L_L5", "L_L6"};
    for (int i = 0; i < SlotsPerPage; ++i) {
        // Slots fill the left column first. Slot 4, for example, lands at left 240 and top 40 + 56
        // * 1 = 96.
        const int left = i < 3 ? 16 : 240;
        const int top = 40 + 56 * (i % 3);
        I_L[i] = Look::named<ClickableLabel>(TS_Language, pictureNames[i]);
        I_L[i]->setGeometry(left, top, FlagSize, FlagSize);
        I_L[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        I_L[i]->setCursor(Qt::PointingHandCursor);
        L_L[i] = Look::named<ClickableLabel>(TS_Language, labelNames[i]);
        L_L[i]->setGeometry(left + FlagSize + 8, top + 16, 160, 17);
        L_L[i]->setTextFormat(Qt::PlainText);
        L_L[i]->setCursor(Qt::PointingHandCursor);
        // The picture and the name of a slot act alike. Each lambda carries its own label, which
        // LangClick compares with the arrays to find the slot.
        for (ClickableLabel* clickable : {I_L[i], L_L[i]})
            Handlers::connect(clickable, &ClickableLabel::clicked, this, m_services.prompts,
                              [this, clickable] { LangClick(clickable); });
    }
    Btn_Prev = Look::named<QPushButton>(TS_Language, "Btn_Prev");
    Btn_Prev->setGeometry(16, 214, 110, 28);
    L_Page_Lang = Look::named<QLabel>(TS_Language, "L_Page_Lang");
    L_Page_Lang->setGeometry(134, 220, 208, 17);
    L_Page_Lang->setAlignment(Qt::AlignCenter);
    Btn_Next = Look::named<QPushButton>(TS_Language, "Btn_Next");
    Btn_Next->setGeometry(350, 214, 110, 28);
    for (QPushButton* button : {Btn_Prev, Btn_Next})
        Handlers::connect(button, &QPushButton::clicked, this, m_services.prompts,
                          [this, button] { Btn_NextClick(button); });

    // The connection page.
    CB_En_Con = Look::named<QCheckBox>(TS_Con_Options, "CB_En_Con");
    CB_En_Con->setGeometry(16, 16, 440, 20);
    CB_Update = Look::named<QCheckBox>(TS_Con_Options, "CB_Update");
    CB_Update->setGeometry(40, 44, 416, 20);
    Btn_Check_Update = Look::named<QPushButton>(TS_Con_Options, "Btn_Check_Update");
    Btn_Check_Update->setGeometry(16, 84, 220, 28);
    LL_Check_Update = Look::named<LinkLabel>(TS_Con_Options, "LL_Check_Update");
    LL_Check_Update->setGeometry(16, 124, 440, 17);
    LL_Check_Update->hide();
    // The toggled signal also comes when code changes a box, so the setChecked calls in FormShow
    // update the dependent controls too.
    Handlers::connect(CB_En_Con, &QCheckBox::toggled, this, m_services.prompts, &TFSoftOptions::CB_En_ConClick);
    Handlers::connect(CB_Update, &QCheckBox::toggled, this, m_services.prompts, &TFSoftOptions::CB_En_ConClick);
    Handlers::connect(Btn_Check_Update, &QPushButton::clicked, this, m_services.prompts,
                      &TFSoftOptions::Btn_Check_UpdateClick);
    Handlers::connect(LL_Check_Update, &ClickableLabel::clicked, this, m_services.prompts,
                      &TFSoftOptions::LL_Check_UpdateLinkClick);

    QWidget* panel = buttonPanel();
    Btn_OK = Look::named<QPushButton>(panel, "Btn_OK");
    // Both buttons are placed from the right edge, so the client size has to be set first. At a
    // width of 500 they start at 264 and 382, with 8 pixels between them and 8 to the edge.
    Btn_OK->setGeometry(width() - 236, 6, 110, 28);
    Btn_Cancel = Look::named<QPushButton>(panel, "Btn_Cancel");
    Btn_Cancel->setGeometry(width() - 118, 6, 110, 28);
    Handlers::connect(Btn_OK, &QPushButton::clicked, this, m_services.prompts, &TFSoftOptions::Btn_OKClick);
    Handlers::connect(Btn_Cancel, &QPushButton::clicked, this, m_services.prompts, &QDialog::reject);
}

// Runs from the constructor and again whenever the main window changes the language. It must work
// before any language list exists, so the page label gets a plain 1 and 1 and the language caption
// no name; showPageCaptions fills in the real values.
void TFSoftOptions::Set_Lang() {
    setWindowTitle(m_ws.text(TextIndex::Options::Title));
    Look::setCaption(L_SW_Desc, m_ws.text(TextIndex::Options::Subtitle));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), m_ws.text(TextIndex::Options::LanguageTab));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), m_ws.text(TextIndex::Options::ConnectionTab));
    Look::setCaption(L_Sel_Lang, m_ws.text(TextIndex::Options::LanguageCaption));
    L_Page_Lang->setText(m_ws.text(TextIndex::Options::PagePrefix) + QStringLiteral("1") +
                         m_ws.text(TextIndex::Options::PageOf) + QStringLiteral("1"));
    Btn_Prev->setText(m_ws.text(TextIndex::Options::Previous));
    Btn_Next->setText(m_ws.text(TextIndex::Options::Next));
    CB_En_Con->setText(m_ws.text(TextIndex::Options::EnableInternet));
    CB_Update->setText(m_ws.text(TextIndex::Options::EnableUpdate));
    Btn_Check_Update->setText(m_ws.text(TextIndex::Options::CheckUpdate));
    Btn_OK->setText(m_ws.text(TextIndex::Options::Ok));
    Btn_Cancel->setText(m_ws.text(TextIndex::Options::Cancel));
}

void TFSoftOptions::FormShow() {
    // Set before the list is built, since building it already shows this name in the caption.
    Language_In_Use = m_ws.Language_Name;
    Create_Lang_List();
    // Needed besides the two setChecked calls below: a box that already has the stored state sends
    // no toggled signal, and its dependent controls would keep their old state.
    Update_CheckBox();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(m_ws.Enable_Internet);
    CB_Update->setChecked(m_ws.Enable_Update);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFSoftOptions::Create_Lang_List() {
    SL_Languages.clear();
    // Only names ending exactly in ".lng" are offered: the loader looks for that name.
    const QDir dir(m_ws.Language_Dir, QStringLiteral("*.lng"), QDir::NoSort,
                   QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QFileInfo& file : dir.entryInfoList()) {
        if (!isReadOnly(file))
            SL_Languages.append(file.fileName());
    }
    // The folder is read unsorted, so the order is made here. Names differing only in case, such
    // as "German.lng" and "german.lng", fall back to an exact comparison, which keeps their order
    // the same each time.
    std::sort(SL_Languages.begin(), SL_Languages.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    Show_Page = 1;
    Update_Lang_Page(1);
}

int TFSoftOptions::pageCount() const {
    // Division rounded up: 6 files give 11 / 6 = 1 page, 7 files give 12 / 6 = 2.
    return (static_cast<int>(SL_Languages.size()) + SlotsPerPage - 1) / SlotsPerPage;
}

void TFSoftOptions::showPageCaptions(int Num_Page) {
    Look::setCaption(L_Sel_Lang, m_ws.text(TextIndex::Options::LanguageCaption) + Language_In_Use);
    L_Page_Lang->setText(m_ws.text(TextIndex::Options::PagePrefix) + QString::number(Num_Page) +
                         m_ws.text(TextIndex::Options::PageOf) + QString::number(pageCount()));
}

void TFSoftOptions::Update_Lang_Page(int Num_Page) {
    showPageCaptions(Num_Page);
    const int pages = pageCount();
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page != pages);

    // With 8 files, page 2 starts at index 6 and has min(8 - 6, 6) = 2 entries, so slots 2 to 5
    // are hidden.
    const int first = SlotsPerPage * (Num_Page - 1);
    const int onPage = std::min<int>(static_cast<int>(SL_Languages.size()) - first, SlotsPerPage);
    for (int k = 0; k < SlotsPerPage; ++k) {
        if (k >= onPage) {
            I_L[k]->hide();
            L_L[k]->hide();
            continue;
        }
        // Drops the four characters of ".lng", which Create_Lang_List guarantees at the end of
        // each name.
        const QString language = SL_Languages.at(first + k).chopped(4);
        L_L[k]->setText(language);
        L_L[k]->show();
        const QString flag = flagFile(m_ws.Language_Dir, language);
        const QPixmap picture = flag.isEmpty() ? QPixmap() : flagPicture(flag);
        I_L[k]->setPixmap(picture);
        I_L[k]->setVisible(!picture.isNull());
    }
}

void TFSoftOptions::Btn_NextClick(QObject* sender) {
    if (sender == Btn_Next) {
        // Both branches check the limit before moving, so a step never leaves the range from 1 to
        // the last page.
        if (pageCount() >= Show_Page + 1)
            ++Show_Page;
    } else if (Show_Page - 1 > 0) {
        --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(QObject* sender) {
    int k = 0;
    while (k < SlotsPerPage && sender != I_L[k] && sender != L_L[k])
        ++k;
    // Turns the slot into a list index: slot 1 on page 2 is 6 * 1 + 1 = 7. A sender that matches
    // no slot leaves k at SlotsPerPage and is ignored.
    const int index = SlotsPerPage * (Show_Page - 1) + k;
    if (k == SlotsPerPage || index >= SL_Languages.size())
        return;
    const QString language = SL_Languages.at(index).chopped(4);

    const QString question = m_ws.text(TextIndex::Options::ChangeQuestionStart) + Language_In_Use +
                             m_ws.text(TextIndex::Options::ChangeQuestionMiddle) + language +
                             m_ws.text(TextIndex::Options::ChangeQuestionEnd);
    // Only the texts change; nothing is thrown away, so Return may agree.
    if (!m_services.prompts->question(this, question, Prompts::Default::Yes))
        return;
    Language_In_Use = language;

    // The stored setting changes only on OK; the texts are loaded for the chosen language now.
    const QString stored = m_ws.Language_Name;
    // Init_Language gets only the workspace, so the chosen name is put there for the call and the
    // stored one restored right after.
    m_ws.Language_Name = language;
    Init_Language(m_ws);
    m_ws.Language_Name = stored;

    emit changeLanguageRequested();
    // Must follow the signal. The main window's handler also calls Set_Lang on this dialog, which
    // resets the page label and drops the language name from the caption.
    showPageCaptions(Show_Page);
}

void TFSoftOptions::CB_En_ConClick() {
    Update_CheckBox();
}

void TFSoftOptions::Update_CheckBox() {
    if (CB_En_Con->isChecked()) {
        CB_Update->setEnabled(true);
    } else {
        CB_Update->setEnabled(false);
        Btn_Check_Update->setEnabled(false);
    }
    // Reads the enabled state set just above, so it has to come last. Asking relative to this
    // dialog leaves the dialog's own enabled state out of the answer.
    Btn_Check_Update->setEnabled(CB_Update->isEnabledTo(this) && CB_Update->isChecked());
}

bool TFSoftOptions::Check_Version() const {
    // Without an HTTP service the answer is simply false.
    return m_services.httpGet && VersionCheck::Check_Version(*m_services.httpGet);
}

void TFSoftOptions::Btn_Check_UpdateClick() {
    // The guard doubles as the mark of a running check, so a second call cannot start another
    // request. It is set before the request and released first thing in versionChecked.
    if (m_versionGuard || !m_services.httpGet)
        return;
    // The request waits on the event loop: the window is drawn, and what is clicked meanwhile is dropped.
    m_versionGuard = std::make_unique<InputGuard>(nullptr);
    VersionCheck::checkVersionLater(*m_services.httpGet, this, [this](bool newer) { versionChecked(newer); });
}

void TFSoftOptions::versionChecked(bool newer) {
    m_versionGuard.reset();
    if (newer)
        LL_Check_Update->setLink(m_ws.text(TextIndex::Options::NewVersion), VersionCheck::downloadUrl());
    else
        LL_Check_Update->setPlainText(m_ws.text(TextIndex::Options::NoUpdate));
    LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick() {
    // The same label also shows the plain "no update" text, so a click opens something only when
    // there is a target.
    if (!LL_Check_Update->target().isEmpty())
        m_services.urlOpener->open(LL_Check_Update->target());
}

void TFSoftOptions::Btn_OKClick() {
    m_ws.Language_Name = Language_In_Use;
    m_ws.Enable_Internet = CB_En_Con->isChecked();
    // A disabled box keeps its tick, so switching the Internet off does not lose the update
    // choice; the main window's timer requires both settings. All three values must be written
    // before accept(), after which the main window saves them.
    m_ws.Enable_Update = CB_Update->isChecked();
    // The main window saves the settings and switches its version check timer.
    accept();
}
