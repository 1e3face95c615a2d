/*
 * Shows a small fixed-size dialog of product data. The constructor makes the picture, labels and
 * button and sets the captions that stay the same; a show event then runs FormShow, which fills in
 * the values from the workspace and from Product. Clicks on the picture and on the address label
 * meet in openHomePage, which hands the home page to the URL opener service. The workspace is held
 * by reference, so it must outlive the dialog.
 */
#include "windows/TFAbout.h"

#include "base/Product.h"
#include "seams/UrlOpener.h"
#include "widgets/ClickableLabel.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "workspace/Workspace.h"

#include <QApplication>

TFAbout::TFAbout(const Workspace& ws, Services services, QWidget* parent)
    : QDialog(parent)
    , m_ws(ws)
    , m_services(services) {
    setObjectName(QStringLiteral("TFAbout"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("About..."));
    Look::applyWindowLook(this);

    Image2 = Look::named<ClickableLabel>(this, "Image2");
    Image2->setGeometry(32, 24, 81, 81);
    Image2->setScaledContents(true);
    Image2->setCursor(Qt::PointingHandCursor);

    Label1 = Look::label(this, "Label1", 128, 24, true, Qt::black);
    QFont titleFont = Label1->font();
    titleFont.setPixelSize(13);
    Label1->setFont(titleFont);
    Look::setCaption(Label1, QStringLiteral("Software Fabricator "));

    // Captions stand at left 128 and their values at left 240. Label2, Label9, Label10 and Label12
    // get no text here: FormShow fills them.
    Label2 = Look::label(this, "Label2", 128, 39, false, Qt::black);
    Label6 = Look::label(this, "Label6", 128, 62, false, Qt::black);
    Label9 = Look::label(this, "Label9", 240, 62, false, Qt::black);
    Label3 = Look::label(this, "Label3", 128, 77, false, Qt::black);
    Label10 = Look::label(this, "Label10", 240, 77, false, Qt::black);
    Label8 = Look::label(this, "Label8", 128, 93, false, Qt::black);
    Label12 = Look::label(this, "Label12", 240, 93, false, Qt::black);
    Look::setCaption(Label6, QStringLiteral("Software Code : "));
    Look::setCaption(Label3, QStringLiteral("Version :"));
    Look::setCaption(Label8, QStringLiteral("Document Code :"));

    Label4 = Look::named<ClickableLabel>(this, "Label4");
    Label4->move(329, 131);
    Look::setLinkLook(Label4, true);
    Label4->setCursor(Qt::PointingHandCursor);
    Look::setCaption(Label4, Product::MakerHost);

    LbButton1 = Look::named<QPushButton>(this, "LbButton1");
    LbButton1->setGeometry(32, 115, 81, 22);
    LbButton1->setText(QStringLiteral("OK"));

    Handlers::connect(Image2, &ClickableLabel::clicked, this, m_services.prompts, &TFAbout::openHomePage);
    Handlers::connect(Label4, &ClickableLabel::clicked, this, m_services.prompts, &TFAbout::openHomePage);
    Handlers::connect(LbButton1, &QPushButton::clicked, this, m_services.prompts, &QDialog::accept);
}

// FormShow runs first, so the size and the texts are set before the base class handles the event.
void TFAbout::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TFAbout::FormShow() {
    setFixedSize(436, 148);
    // The picture is drawn when the box is first shown, not with the box at start-up.
    if (Image2->pixmap().isNull())
        Image2->setPixmap(Pictures::picture(Pictures::Kind::Computer).pixmap(Image2->size(), devicePixelRatioF()));
    // Read from the workspace at each show, not once in the constructor, so a description or code
    // changed since the last opening appears.
    Look::setCaption(Label2, m_ws.SW_Desc);
    Look::setCaption(Label9, m_ws.SW_Code);
    Look::setCaption(Label10, Product::Version);
    Look::setCaption(Label12, Product::ManualCode);
}

void TFAbout::openHomePage() {
    m_services.urlOpener->open(QUrl(Product::homePageUrl()));
}
