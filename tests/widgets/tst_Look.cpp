/*
 * Checks the size that Look::setCaption() gives a label against that of an ordinary QLabel with
 * the same parent, font and text. One test takes a table of awkward texts in two weights and two
 * pixel sizes; the other runs through the texts of the language files and reports the differences
 * together. Both get the expected size from sizeHintFor().
 */
#include "lang/ULanguage.h"
#include "widgets/Look.h"
#include "workspace/Workspace.h"

#include <QDir>

#include <QTest>

// A caption fits its label exactly as the label's own size hint would have it.

namespace {

// The reference shares the parent, so that it inherits the same look, and being a local object it
// leaves the parent again on return.
QSize sizeHintFor(QLabel* like, const QString& text) {
    QLabel reference(like->parentWidget());
    reference.setFont(like->font());
    reference.setText(text);
    reference.adjustSize();
    return reference.size();
}

} // namespace

class tst_Look : public QObject {
    Q_OBJECT
private slots:
    void captionSizeIsTheSizeHint_data();
    void captionSizeIsTheSizeHint();
    void everyShippedTextFitsAsItsSizeHint();
};

// Fourteen texts, two weights and two sizes make 56 rows. Tab, ampersand, line break, markup and
// the empty text are there because a plain measurement of the characters could differ from
// QLabel's own.
void tst_Look::captionSizeIsTheSizeHint_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("pixels");
    const QStringList texts = {
        QStringLiteral("Begin"),
        QStringLiteral("Plant"),
        QStringLiteral("Number Byte Out"),
        QStringLiteral("SUBNET Mask"),
        QStringLiteral("f"),
        QStringLiteral("."),
        QStringLiteral("Geöffnete Konfiguration des Konverters : "),
        QStringLiteral("  framed by blanks  "),
        QStringLiteral("¡Error! Revise la dirección IP"),
        QStringLiteral("Tab\there"),
        QStringLiteral("A & B"),
        QStringLiteral("two\nlines"),
        QStringLiteral("<b>rich</b> text"),
        QString(),
    };
    for (const QString& text : texts) {
        for (const bool bold : {false, true}) {
            for (const int pixels : {11, 32})
                QTest::addRow("%s, %s, %d px", qPrintable(text), bold ? "bold" : "plain", pixels)
                    << text << bold << pixels;
        }
    }
}

void tst_Look::captionSizeIsTheSizeHint() {
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(int, pixels);
    QWidget window;
    Look::applyWindowLook(&window);
    QLabel* label = Look::label(&window, "L_Caption", 16, 8, bold);
    // Changes a copy of the label's font, so the weight chosen by Look::label() stays.
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    // Comes after setFont(), because the size has to match the new font.
    Look::setCaption(label, text);

    QCOMPARE(label->size(), sizeHintFor(label, text));
    // Fitting the caption must not move the label.
    QCOMPARE(label->pos(), QPoint(16, 8));
}

void tst_Look::everyShippedTextFitsAsItsSizeHint() {
    QWidget window;
    Look::applyWindowLook(&window);
    QLabel* plain = Look::label(&window, "L_Plain", 0, 0);
    QLabel* bold = Look::label(&window, "L_Bold", 0, 0, true);
    // Collected instead of stopping at the first, so one run shows the texts that do not fit
    // across the files.
    QStringList mismatches;
    for (const QString& file : QDir(QStringLiteral(FABRICATOR_LANGUAGE_DATA)).entryList({QStringLiteral("*.lng")})) {
        // A new workspace for each file keeps the texts of one language out of the check of the
        // next.
        Workspace ws;
        Load_Default_Texts(ws);
        Load_Language_File(ws, QStringLiteral(FABRICATOR_LANGUAGE_DATA "/") + file);
        for (const QString& text : ws.Lang_Texts + ws.Added_Texts) {
            // Both labels are reused from text to text, so setCaption() must also shrink a label
            // after a longer caption.
            for (QLabel* label : {plain, bold}) {
                Look::setCaption(label, text);
                if (label->size() != sizeHintFor(label, text))
                    mismatches.append(QStringLiteral("%1: \"%2\"").arg(file, text));
            }
        }
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 10).join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_Look)
#include "tst_Look.moc"
