// The frame picture, 32 x 72. The skin draws its part (8, 8, 16, 57) as a
// nine-grid stretching column 13-14 and rows 13 to 51; framed controls use
// (8, 8, 16, 56). So: a rounded ink-blue outline along x = 8, y = 8,
// x = 22 and y = 63, a light line just inside it, and a one-pixel shadow
// outside on the right (x = 23) and below (y = 64, seen on windows only).
// The corners (radius 4) fit inside the fixed borders; the area outside the
// used part holds a softer shadow so the picture reads as a whole.
#include <QPainter>
#include <QPainterPath>

#include "assets/generator/Painters.h"

namespace novel::paint {

QImage PaintFrame() {
    QImage image = NewPicture(32, 72);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);

    // The outline covers columns 8 to 22 and rows 8 to 63.
    const QRectF outline(8.5, 8.5, 14, 55);
    // Shadow: the outline moved down and right, fainter the further it goes.
    // Its corners are tighter so they stay within the fixed borders.
    const int shadowAlpha[] = {0, 80, 28};
    for (int i = 2; i >= 1; --i) {
        p.setPen(QPen(QColor(16, 36, 60, shadowAlpha[i]), 1.0));
        p.drawRoundedRect(outline.translated(i, i), 3, 3);
    }
    // Nothing of the shadow inside the frame.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(QRectF(9, 9, 13, 54), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    p.setPen(QPen(palette::kInk, 1.0));
    p.drawRoundedRect(outline, 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
    p.drawRoundedRect(outline.adjusted(1, 1, -1, -1), 3, 3);
    return image;
}

}  // namespace novel::paint
