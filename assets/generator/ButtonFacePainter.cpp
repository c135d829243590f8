// Push-button faces, 74 x 27, drawn as nine-grids with the centre
// (7, 9, 60, 9): rounded corners (radius 4) stay inside the 7-pixel sides and
// 9-pixel top and bottom, and every row is uniform across the middle columns.
// The button is 26 rows with a one-row shadow under it.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "assets/generator/Painters.h"

namespace novel::paint {

QImage PaintButtonFace(int state) {
    QImage image = NewPicture(74, 27);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    struct Look {
        QColor top, bottom, border, inner;
    };
    const Look looks[] = {
        {QColor(255, 255, 255), QColor(222, 235, 248), QColor(132, 166, 200), QColor(255, 255, 255, 200)},
        {QColor(255, 255, 255), QColor(200, 226, 250), QColor(74, 140, 206), QColor(255, 255, 255, 230)},
        {QColor(186, 212, 238), QColor(216, 232, 248), QColor(58, 108, 164), QColor(30, 70, 120, 50)},
    };
    const Look& look = looks[std::clamp(state, 1, 3) - 1];

    // Shadow row under the button, missing when pressed down.
    if (state != 3) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 50, 90, 40));
        p.drawRoundedRect(QRectF(0.5, 1.5, 73, 25.5), 4, 4);
    }
    QLinearGradient fill(0, 1, 0, 25);
    fill.setColorAt(0.0, look.top);
    fill.setColorAt(1.0, look.bottom);
    p.setBrush(fill);
    p.setPen(QPen(look.border, 1.0));
    p.drawRoundedRect(QRectF(0.5, 0.5, 73, 25), 4, 4);
    // Gloss or, when pressed, an inner shadow along the top.
    p.setPen(QPen(look.inner, 1.0));
    p.drawLine(QPointF(4, 1.5), QPointF(70, 1.5));
    if (state == 2) {
        p.setPen(QPen(QColor(120, 180, 235, 90), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 1.5, 71, 23), 3, 3);
    }
    return image;
}

}  // namespace novel::paint
