/*
 * Renders the icons from Pictures::picture() into images and judges them by their pixels. drawn()
 * turns a kind, size and pixel ratio into an image of fixed format, and coveredPixels() measures
 * how much of an image is filled. The tests use these to check the image size and coverage, to
 * compare the kinds pairwise, and to look for colour in the disabled picture.
 */
#include "widgets/Pictures.h"

#include <QImage>
#include <QTest>

// Every picture is drawn at the sizes the buttons use, also for a screen with more pixels, each kind
// looks different from the others, and a disabled button's picture is greyed.

using Pictures::Kind;

namespace {

// Kept by hand: a new kind is tested for size and difference only once it is added here.
const QList<Kind> AllKinds = {Kind::Information,
                              Kind::Options,
                              Kind::Close,
                              Kind::NewConfiguration,
                              Kind::OpenConfiguration,
                              Kind::Communication,
                              Kind::Document,
                              Kind::Update,
                              Kind::Ok,
                              Kind::Cancel,
                              Kind::Next,
                              Kind::Refresh,
                              Kind::Computer};

// The size is in logical pixels: 16 at ratio 2 gives an image of 32 by 32. The fixed format lets
// images be compared pixel by pixel.
QImage drawn(Kind kind, int size, qreal ratio = 1) {
    return Pictures::picture(kind).pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels that are more than half opaque, so faint edge smoothing is left out.
int coveredPixels(const QImage& image) {
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    return covered;
}

} // namespace

class tst_Pictures : public QObject {
    Q_OBJECT
private slots:
    void drawnAtEverySize_data();
    void drawnAtEverySize();
    void kindsDiffer();
    void disabledPictureIsGrey();
};

// The kind travels as an int and is cast back in the test. Thirteen kinds with four rows each make
// 52 rows.
void tst_Pictures::drawnAtEverySize_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    for (const Kind kind : AllKinds) {
        for (const int size : {16, 32, 81})
            QTest::addRow("kind %d, %d px", int(kind), size) << int(kind) << size << qreal(1);
        QTest::addRow("kind %d, 16 px at ratio 2", int(kind)) << int(kind) << 16 << qreal(2);
    }
}

void tst_Pictures::drawnAtEverySize() {
    QFETCH(int, kind);
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    const QImage image = drawn(Kind(kind), size, ratio);
    QCOMPARE(image.size(), QSize(size, size) * ratio);
    // Something is drawn, and the picture is not a filled square.
    const int covered = coveredPixels(image);
    // At 16 by 16 the limit is 256 / 20 = 12, so at least 13 pixels must be covered.
    QVERIFY2(covered > image.width() * image.height() / 20, qPrintable(QString::number(covered)));
    QVERIFY(covered < image.width() * image.height());
}

// Compares at 16 px, the smallest size tested, where there are the fewest pixels to tell two kinds
// apart.
void tst_Pictures::kindsDiffer() {
    for (const Kind a : AllKinds) {
        for (const Kind b : AllKinds) {
            if (a != b)
                QVERIFY2(drawn(a, 16) != drawn(b, 16), qPrintable(QStringLiteral("%1 %2").arg(int(a)).arg(int(b))));
        }
    }
}

void tst_Pictures::disabledPictureIsGrey() {
    const QImage image = Pictures::picture(Kind::Ok)
                             .pixmap(QSize(16, 16), 1.0, QIcon::Disabled)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // Without covered pixels the loop below would check nothing and pass.
    QVERIFY(coveredPixels(image) > 0);
    QVERIFY(image != drawn(Kind::Ok, 16));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Nearly transparent pixels are skipped, as their colour hardly shows. Red and green,
            // and green and blue, may be up to 39 apart, so a slight tint still counts as grey.
            if (qAlpha(pixel) > 128)
                QVERIFY(qAbs(qRed(pixel) - qGreen(pixel)) < 40 && qAbs(qGreen(pixel) - qBlue(pixel)) < 40);
        }
    }
}

QTEST_MAIN(tst_Pictures)
#include "tst_Pictures.moc"
