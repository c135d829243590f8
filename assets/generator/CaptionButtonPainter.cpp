// Caption buttons: white glyphs; normal on a clear ground (with a soft shadow
// so the glyph reads on light sky), hover and pressed on red (close) or blue.
// The skin places them one pixel above the window's top edge, so row 0 is
// never seen and the glyph is centred on rows 1 to 19.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "assets/generator/Painters.h"

namespace novel::paint {
namespace {

QPainterPath Glyph(CaptionGlyph glyph, QPointF c) {
    QPainterPath path;
    switch (glyph) {
        case CaptionGlyph::Close:
            path.moveTo(c + QPointF(-4, -4));
            path.lineTo(c + QPointF(4, 4));
            path.moveTo(c + QPointF(4, -4));
            path.lineTo(c + QPointF(-4, 4));
            break;
        case CaptionGlyph::Maximize:
            path.addRect(QRectF(c + QPointF(-4.5, -3.5), QSizeF(9, 7)));
            path.moveTo(c + QPointF(-4.5, -2.5));
            path.lineTo(c + QPointF(4.5, -2.5));
            break;
        case CaptionGlyph::Restore:
            path.addRect(QRectF(c + QPointF(-4.5, -1.5), QSizeF(7, 6)));
            path.moveTo(c + QPointF(-4.5, -0.5));
            path.lineTo(c + QPointF(2.5, -0.5));
            path.moveTo(c + QPointF(-2.5, -1.5));
            path.lineTo(c + QPointF(-2.5, -4.5));
            path.lineTo(c + QPointF(4.5, -4.5));
            path.lineTo(c + QPointF(4.5, 1.5));
            path.lineTo(c + QPointF(2.5, 1.5));
            break;
        case CaptionGlyph::Minimize:
            path.moveTo(c + QPointF(-4.5, 3.5));
            path.lineTo(c + QPointF(4.5, 3.5));
            break;
    }
    return path;
}

}  // namespace

QImage PaintCaptionButton(CaptionGlyph glyph, int state) {
    const bool close = glyph == CaptionGlyph::Close;
    const int width = close ? 39 : 28;
    QImage image = NewPicture(width, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    if (state > 1) {
        QColor top, bottom;
        if (close) {
            top = state == 2 ? QColor(238, 92, 80) : QColor(170, 36, 30);
            bottom = state == 2 ? QColor(212, 52, 44) : QColor(140, 26, 22);
        } else {
            top = state == 2 ? QColor(96, 170, 236, 235) : QColor(30, 92, 158, 240);
            bottom = state == 2 ? QColor(56, 132, 212, 235) : QColor(22, 72, 130, 240);
        }
        QLinearGradient ground(0, 0, 0, 20);
        ground.setColorAt(0.0, top);
        ground.setColorAt(1.0, bottom);
        // Rounded at the bottom only; the top runs off the window's edge.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, -6, width, 26), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawPath(shape);
        // A lighter line along the top of the visible part gives it some gloss.
        p.fillRect(QRectF(1, 1, width - 2, 1), QColor(255, 255, 255, state == 2 ? 70 : 30));
    }

    const QPointF centre(width / 2.0, 10.5);
    const double stroke = close ? 1.7 : 1.3;
    QPen pen(QColor(255, 255, 255), stroke);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (state == 1) {
        QPen shadow = pen;
        shadow.setColor(QColor(20, 44, 74, 120));
        shadow.setWidthF(stroke + 1.2);
        p.setPen(shadow);
        p.setBrush(Qt::NoBrush);
        p.drawPath(Glyph(glyph, centre + QPointF(0.5, 0.8)));
    }
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(Glyph(glyph, centre));
    return image;
}

}  // namespace novel::paint
