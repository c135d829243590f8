// One frame of the loading indicator: twelve grey dots chasing round a circle,
// the leading dot darkest and largest. The whole ring turns through one full
// circle over the frames, so the animation loops without a seam.
#include <QPainter>
#include <cmath>

#include "assets/LoadingAnimation.h"
#include "assets/generator/Painters.h"

namespace novel::paint {

QImage PaintLoadingFrame(int index) {
    const int size = novel::assets::kLoadingFrameSize;
    QImage image = NewPicture(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    constexpr int kDots = 12;
    const double head = 2 * M_PI * index / novel::assets::kLoadingFrameCount - M_PI / 2;
    for (int i = kDots - 1; i >= 0; --i) {
        const double t = static_cast<double>(i) / (kDots - 1);  // 0 leading, 1 last
        const double angle = head - i * (2 * M_PI / kDots) * 0.85;
        const QPointF c(20 + 14 * std::cos(angle), 20 + 14 * std::sin(angle));
        const int grey = static_cast<int>(96 + 110 * t);
        const int alpha = static_cast<int>(255 - 170 * t);
        p.setBrush(QColor(grey, grey, grey, alpha));
        const double r = 3.6 - 2.0 * t;
        p.drawEllipse(c, r, r);
    }
    return image;
}

}  // namespace novel::paint
