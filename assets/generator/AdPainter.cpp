// The image-ad placeholders, 224 x 56: a pale card with a dashed border, a
// small wave mark and the words in the middle.
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "assets/generator/Painters.h"

namespace novel::paint {

// Paints in layers, each over the last: a gradient card, two faint waves, a dashed inner border,
// then the words twice for a raised look.
QImage PaintAdPlaceholder(const QString& words) {
    QImage image = NewPicture(224, 56);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient card(0, 0, 0, 56);
    card.setColorAt(0.0, QColor(246, 250, 254));
    card.setColorAt(1.0, QColor(218, 234, 248));
    p.setPen(Qt::NoPen);
    p.setBrush(card);
    p.drawRoundedRect(QRectF(0, 0, 224, 56), 5, 5);

    // Waves along the bottom of the card.
    for (int row = 0; row < 2; ++row) {
        // The wave rows sit at y = 46 and 51. Each 16-pixel step is one full wave, with control
        // points 2.5 above and then below the line, so 14 steps cover the 224-pixel width.
        const double y = 46 + row * 5;
        QPainterPath wave(QPointF(0, y));
        for (int x = 0; x < 224; x += 16) {
            wave.quadTo(x + 4, y - 2.5, x + 8, y);
            wave.quadTo(x + 12, y + 2.5, x + 16, y);
        }
        p.setPen(QPen(QColor(120, 170, 220, row == 0 ? 90 : 55), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }

    QPen dashed(QColor(118, 158, 198), 1.0, Qt::DashLine);
    dashed.setDashPattern({4, 3});
    p.setPen(dashed);
    // The half-pixel offset puts the 1-pixel dashed line on pixel centres so it stays crisp, three
    // pixels in from the card's edge.
    p.drawRoundedRect(QRectF(3.5, 3.5, 217, 49), 4, 4);

    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(20);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(font);
    // A translucent white copy, one pixel lower, lies under the ink text and leaves a light edge
    // below each stroke.
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRectF(0, 1, 224, 50), Qt::AlignCenter, words);
    p.setPen(palette::kInk);
    p.drawText(QRectF(0, 0, 224, 50), Qt::AlignCenter, words);
    return image;
}

}  // namespace novel::paint
