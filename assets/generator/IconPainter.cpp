// The window icon: a small sailing boat on a wave, white on a sky-blue tile.
// Drawn on a 128-unit grid and scaled; the small sizes get bolder strokes and
// fewer details so they stay legible.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "assets/generator/Painters.h"

namespace novel::paint {

QImage PaintIcon(int size) {
    QImage image = NewPicture(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double unit = size / 128.0;
    p.scale(unit, unit);
    const bool small = size <= 16;
    const bool medium = size <= 32;

    // Tile: rounded square, sky at the top deepening to sea blue.
    const double inset = small ? 0.5 / unit : 4;
    const QRectF tile(inset, inset, 128 - 2 * inset, 128 - 2 * inset);
    QLinearGradient sky(0, 0, 0, 128);
    sky.setColorAt(0.0, QColor(104, 178, 238));
    sky.setColorAt(0.6, QColor(56, 126, 204));
    sky.setColorAt(1.0, QColor(30, 84, 150));
    p.setPen(small ? Qt::NoPen : QPen(QColor(24, 66, 118, 200), 2.0 / unit < 3 ? 3 : 2.0 / unit));
    p.setBrush(sky);
    p.drawRoundedRect(tile, 26, 26);

    if (!small) {
        // A low sun behind the sail.
        QRadialGradient sun(QPointF(88, 40), 30);
        sun.setColorAt(0.0, QColor(255, 244, 214, 230));
        sun.setColorAt(0.5, QColor(255, 244, 214, 120));
        sun.setColorAt(1.0, QColor(255, 244, 214, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(sun);
        p.drawEllipse(QPointF(88, 40), 30, 30);
    }

    // Sail and mast.
    const QColor white(255, 255, 255);
    QPainterPath sail;
    sail.moveTo(62, 22);
    sail.quadTo(88, 44, 92, 74);
    sail.lineTo(62, 74);
    sail.closeSubpath();
    QPainterPath jib;
    jib.moveTo(56, 34);
    jib.lineTo(56, 74);
    jib.lineTo(34, 74);
    jib.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawPath(sail);
    p.drawPath(jib);

    // Hull.
    QPainterPath hull;
    hull.moveTo(26, 80);
    hull.lineTo(102, 80);
    hull.quadTo(94, 94, 80, 95);
    hull.lineTo(46, 95);
    hull.quadTo(32, 93, 26, 80);
    p.setBrush(QColor(250, 236, 208));
    p.drawPath(hull);

    // Waves under the boat.
    auto wave = [&](double y, double amplitude, double width, int alpha) {
        QPainterPath w(QPointF(10, y));
        for (int i = 0; i < 4; ++i) {
            const double x = 10 + i * 27;
            w.quadTo(x + 6.75, y - amplitude, x + 13.5, y);
            w.quadTo(x + 20.25, y + amplitude, x + 27, y);
        }
        QPen pen(QColor(255, 255, 255, alpha), width);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(w);
    };
    QPainterPath tileShape;
    tileShape.addRoundedRect(tile, 26, 26);
    p.setClipPath(tileShape);
    if (small) {
        wave(106, 5, 14, 255);
    } else if (medium) {
        wave(106, 5, 9, 255);
    } else {
        wave(104, 5, 6, 255);
        wave(117, 4, 4, 170);
    }
    p.end();
    return image;
}

}  // namespace novel::paint
