// The tab strip: three 16-pixel tab shapes at x = 0, 17 and 34 (normal,
// hover, pressed/selected), 39 rows high. The program cuts each shape into an
// 80-pixel face: the left 5 columns and the right 10 keep their width and
// column 5 is stretched. So every row is uniform across column 5, the rounded
// top-left corner fits in columns 1 to 4, and the top-right corner, the edge
// and a faint shadow fit in columns 6 to 15. The tabs stand 34 rows high on
// the window; rows 34 to 38 stay clear. Normal and hover get a light rule
// drawn over row 32 by the program; the selected tab has none and opens into
// the panel below it.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "assets/generator/Painters.h"

namespace novel::paint {
namespace {

struct TabLook {
    QColor fillTop;
    QColor fillBottom;
    QColor edge;
    QColor highlight;  // the row just inside the top edge
    QColor accent;     // an optional bar on top (selected tab)
};

void PaintShape(QPainter& p, int left, const TabLook& look) {
    // Nothing reaches below row 33 or into the neighbouring shape.
    p.setClipRect(QRect(left, 0, 16, 34));
    // Body from column 1 to 13, rows 3 to 33, with rounded top corners.
    const QRectF body(left + 1, 3, 13, 40);
    QPainterPath path;
    path.addRoundedRect(body, 4, 4);
    QPainterPath clip;
    clip.addRect(QRectF(left, 0, 16, 34));
    path = path.intersected(clip);

    QLinearGradient fill(0, 3, 0, 34);
    fill.setColorAt(0.0, look.fillTop);
    fill.setColorAt(1.0, look.fillBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);

    // A faint shadow column on the right gives the tabs some depth.
    p.fillRect(QRectF(left + 14, 6, 1, 28), QColor(20, 50, 90, 34));

    // Edge: one pixel inside the body's outline.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(look.edge, 1.0));
    QPainterPath outline;
    outline.moveTo(left + 1.5, 34);
    outline.lineTo(left + 1.5, 7);
    outline.quadTo(left + 1.5, 3.5, left + 5, 3.5);
    outline.lineTo(left + 10, 3.5);
    outline.quadTo(left + 13.5, 3.5, left + 13.5, 7);
    outline.lineTo(left + 13.5, 34);
    p.drawPath(outline);

    p.setPen(QPen(look.highlight, 1.0));
    p.drawLine(QPointF(left + 4, 4.5), QPointF(left + 11, 4.5));
    if (look.accent.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.accent);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(left + 1, 3, 13, 6), 3.5, 3.5);
        QPainterPath top;
        top.addRect(QRectF(left, 0, 16, 5.5));
        p.drawPath(bar.intersected(top));
    }
}

}  // namespace

QImage PaintTabStrip() {
    QImage image = NewPicture(50, 39);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintShape(p, 0,
               {QColor(255, 255, 255, 118), QColor(236, 245, 252, 70), QColor(255, 255, 255, 160),
                QColor(255, 255, 255, 150), QColor(0, 0, 0, 0)});
    PaintShape(p, 17,
               {QColor(255, 255, 255, 215), QColor(226, 240, 252, 165), QColor(255, 255, 255, 235),
                QColor(255, 255, 255, 240), QColor(0, 0, 0, 0)});
    PaintShape(p, 34,
               {QColor(255, 255, 255, 255), QColor(255, 255, 255, 255), QColor(150, 184, 216, 230),
                QColor(255, 255, 255, 255), QColor(66, 138, 208, 235)});
    return image;
}

}  // namespace novel::paint
