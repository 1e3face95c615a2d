/*
 * Draws the button pictures as shapes in a 16-unit square and hands them out as icons. picture
 * finds or creates the one icon of a kind; when Qt needs it at some size, the icon's PictureEngine
 * returns the pixmap it has kept or has draw paint a new one, scaled to that size. Icons and
 * pixmaps hang on the application object and go with it.
 */
#include "widgets/Pictures.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>

namespace Pictures {

namespace {

const QColor Blue(38, 110, 190);
const QColor Green(46, 150, 60);
const QColor Red(200, 45, 40);
const QColor Outline(90, 90, 90);
const QColor Paper(252, 252, 252);
const QColor Folder(230, 180, 60);
const QColor Steel(110, 118, 128);

// The width is in units of the 16-unit square, so lines grow with the picture: width 2 becomes 4
// pixels in a 32-pixel picture.
QPen pen(const QColor& color, qreal width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with a folded corner, in the 16-unit square.
void sheet(QPainter& p) {
    QPainterPath page;
    page.moveTo(3, 1.5);
    page.lineTo(10, 1.5);
    page.lineTo(13, 4.5);
    page.lineTo(13, 14.5);
    page.lineTo(3, 14.5);
    page.closeSubpath();
    p.setPen(pen(Outline, 1));
    p.setBrush(Paper);
    p.drawPath(page);
    // The fold joins the two ends of the slanted corner, (10, 1.5) and (13, 4.5), by way of (10,
    // 4.5).
    p.drawPolyline(QPolygonF({QPointF(10, 1.5), QPointF(10, 4.5), QPointF(13, 4.5)}));
}

// An arrow from one point to another with an open head.
void arrow(QPainter& p, QPointF from, QPointF to, qreal head) {
    p.drawLine(from, to);
    // The head's sides are this reversed line, cut to the head's length and turned 40 degrees each
    // way. For an arrow to the right it has the angle 180, so the sides lie at 220 and 140. The
    // two points must differ, or there is no direction to turn from.
    const QLineF back(to, from);
    QLineF side = back;
    side.setLength(head);
    side.setAngle(back.angle() + 40);
    p.drawLine(side);
    side.setAngle(back.angle() - 40);
    p.drawLine(side);
}

// Expects a fresh painter scaled to the 16-unit square. Cases that set no brush rely on the
// painter's default, which fills nothing.
void draw(QPainter& p, Kind kind) {
    switch (kind) {
    case Kind::Information:
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(7, 3.5, 2, 2));
        p.drawRoundedRect(QRectF(7, 6.5, 2, 6), 0.6, 0.6);
        break;
    case Kind::Options:
        // Three sliders.
        for (int i = 0; i < 3; ++i) {
            // The rows lie at y 3.5, 8 and 12.5, with their knobs at x 5, 10 and 7.5.
            const qreal y = 3.5 + 4.5 * i;
            const qreal knob = i == 1 ? 10 : (i == 0 ? 5 : 7.5);
            p.setPen(pen(Steel, 1.4));
            p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
            p.setPen(pen(Outline, 1));
            p.setBrush(Blue);
            p.drawEllipse(QPointF(knob, y), 1.8, 1.8);
        }
        break;
    case Kind::Close:
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        p.setPen(pen(Qt::white, 2));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    case Kind::NewConfiguration:
        sheet(p);
        p.setPen(Qt::NoPen);
        p.setBrush(Green);
        p.drawEllipse(QRectF(8, 8, 7.5, 7.5));
        p.setPen(pen(Qt::white, 1.4));
        // The disc runs from 8 to 15.5, so the strokes of the plus cross at its centre, 11.75.
        p.drawLine(QPointF(11.75, 9.8), QPointF(11.75, 13.7));
        p.drawLine(QPointF(9.8, 11.75), QPointF(13.7, 11.75));
        break;
    case Kind::OpenConfiguration: {
        p.setPen(pen(Outline, 1));
        p.setBrush(Folder.darker(115));
        QPainterPath back;
        back.moveTo(1.5, 13.5);
        back.lineTo(1.5, 3);
        back.lineTo(5.5, 3);
        back.lineTo(7, 4.5);
        back.lineTo(13, 4.5);
        back.lineTo(13, 13.5);
        back.closeSubpath();
        p.drawPath(back);
        p.setBrush(Folder);
        // The lighter front is drawn after the darker back because it must cover its lower part.
        p.drawPolygon(QPolygonF({QPointF(1.5, 13.5), QPointF(4, 7), QPointF(15, 7), QPointF(13, 13.5)}));
        break;
    }
    case Kind::Communication:
        p.setPen(pen(Blue, 1.6));
        arrow(p, QPointF(2, 5.5), QPointF(14, 5.5), 3.2);
        p.setPen(pen(Green, 1.6));
        arrow(p, QPointF(14, 10.5), QPointF(2, 10.5), 3.2);
        break;
    case Kind::Document:
        sheet(p);
        p.setPen(pen(Steel, 1));
        for (const qreal y : {7.0, 9.5, 12.0})
            p.drawLine(QPointF(5, y), QPointF(11, y));
        break;
    case Kind::Update:
        p.setPen(Qt::NoPen);
        p.setBrush(Green);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(pen(Qt::white, 1.8));
        // y grows downwards, so going from 12 to 4 points the arrow up.
        arrow(p, QPointF(8, 12), QPointF(8, 4), 3.5);
        break;
    case Kind::Ok:
        p.setPen(pen(Green, 2.2));
        p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
        break;
    case Kind::Cancel:
        p.setPen(pen(Red, 2.2));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case Kind::Next:
        p.setPen(pen(Blue, 2));
        arrow(p, QPointF(2.5, 8), QPointF(13.5, 8), 4.5);
        break;
    case Kind::Refresh: {
        p.setPen(pen(Blue, 1.8));
        p.setBrush(Qt::NoBrush);
        const QRectF circle(2.5, 2.5, 11, 11);
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the arc
        // starts at 60 degrees, spans 290 and leaves a gap of 70.
        p.drawArc(circle, 60 * 16, 290 * 16);
        // The head at the arc's start, pointing along the turn.
        const QPointF tip(8 + 5.5 * 0.5, 8 - 5.5 * 0.866);
        // The tip is the circle's point at 60 degrees: centre 8, radius 5.5, cosine 0.5 and sine
        // 0.866 give about (10.75, 3.24). The sine is subtracted because y grows downwards.
        p.drawLine(tip, tip + QPointF(-3.2, -0.6));
        p.drawLine(tip, tip + QPointF(0.4, 3.2));
        break;
    }
    case Kind::Computer:
        p.setPen(pen(Outline, 0.8));
        p.setBrush(QColor(200, 203, 208));
        p.drawRoundedRect(QRectF(1, 2, 14, 9.5), 1, 1);
        p.setBrush(Blue);
        p.drawRect(QRectF(2.3, 3.2, 11.4, 7.1));
        p.setBrush(QColor(200, 203, 208));
        p.drawPolygon(QPolygonF({QPointF(6.5, 11.5), QPointF(9.5, 11.5), QPointF(10.2, 13.5), QPointF(5.8, 13.5)}));
        p.drawRoundedRect(QRectF(3.5, 13.5, 9, 1.5), 0.5, 0.5);
        break;
    }
}

// Draws its kind at each size when first asked for, and keeps what it drew.
class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(Kind kind)
        : m_kind(kind) {}

    // The copy takes along the pixmaps drawn so far, which are shared rather than duplicated.
    QIconEngine* clone() const override { return new PictureEngine(*this); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // rect is in logical units but scaledPixmap wants device pixels: 24 units at a ratio of 2
        // ask for 48 pixels. Without a device the ratio is taken as 1.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The size is in device pixels, the scale the device pixel ratio the picture is for.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        // The ratio belongs in the key because the pixmap carries it: 32 pixels at ratio 2 is not
        // the same picture as 32 at ratio 1. The state is left out, as on and off look alike.
        const QString key = QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(scale).arg(mode);
        if (const auto found = m_drawn.constFind(key); found != m_drawn.cend())
            return *found;
        QPixmap result = drawn(size, scale);
        // The style derives the disabled and selected looks from the normal drawing; an active
        // icon stays as drawn.
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            result = QApplication::style()->generatedIconPixmap(mode, result, &option);
        }
        m_drawn.insert(key, result);
        return result;
    }

private:
    QPixmap drawn(const QSize& size, qreal scale) const {
        QPixmap pixmap(size);
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap's contents are undefined, so it must be cleared before shapes are drawn on
        // part of it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pixmap's ratio already scales the painter, so it is divided out here. For 32 pixels
        // at ratio 2 the factor is 32 / 2 / 16 = 1, and each unit covers 2 pixels.
        painter.scale(size.width() / scale / 16.0, size.height() / scale / 16.0);
        draw(painter, m_kind);
        return pixmap;
    }

    Kind m_kind;
    QHash<QString, QPixmap> m_drawn;
};

class Icons : public QObject {
public:
    using QObject::QObject;
    QHash<int, QIcon> byKind;
};

} // namespace

QIcon picture(Kind kind) {
    // One engine for each kind, shared by every button that shows it. The pictures go with the
    // application: a pixmap must not outlive it.
    static QPointer<Icons> icons;
    // The pointer turns null when the application deletes its children, so a later application
    // object gets a new set. The application must exist by now, or the set would have no owner.
    if (!icons)
        icons = new Icons(QCoreApplication::instance());
    // Looking up a kind for the first time inserts a null icon, which the next test recognises and
    // fills.
    QIcon& icon = icons->byKind[int(kind)];
    if (icon.isNull())
        icon = QIcon(new PictureEngine(kind));
    // The returned copy shares the engine, and with it the pixmaps already drawn.
    return icon;
}

} // namespace Pictures
