// The main window's background: a clear morning sky with soft clouds, misty
// hills on the horizon and a small boat on calm water.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/generator/Painters.h"

namespace novel::paint {
namespace {

// The picture is 702 x 301. The sky fills rows 0 to 168 and the sea fills the rows below.
constexpr int kWidth = 702;
constexpr int kHeight = 301;
constexpr double kHorizon = 168.0;

void PaintGradientSky(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0.0, palette::kSkyTop);
    sky.setColorAt(0.55, palette::kSkyMiddle);
    sky.setColorAt(1.0, palette::kHorizon);
    // The fill is 169 rows tall, so row 168, the horizon row, gets sky colour as well.
    p.fillRect(QRectF(0, 0, kWidth, kHorizon + 1), sky);

    // Morning light low on the right, away from the caption buttons.
    QRadialGradient glow(QPointF(540, kHorizon - 6), 260);
    // The same QColor is reused with falling alpha: 150 at the centre (540,162), 60 at 45 % of the
    // 260-pixel radius, and 0 at the rim.
    QColor warm = palette::kWarmLight;
    warm.setAlpha(150);
    glow.setColorAt(0.0, warm);
    warm.setAlpha(60);
    glow.setColorAt(0.45, warm);
    warm.setAlpha(0);
    glow.setColorAt(1.0, warm);
    p.fillRect(QRectF(0, 0, kWidth, kHorizon + 1), glow);
}

// One cloud: a heap of soft round puffs over a flatter base.
void PaintCloud(QPainter& p, Lcg& rng, QPointF centre, double width, double height, int strength) {
    // The puff count grows with width: a 190-wide cloud gets 21 + 8 = 29 puffs and a 120-wide one
    // 13 + 8 = 21.
    const int puffs = static_cast<int>(width / 9) + 8;
    for (int i = 0; i < puffs; ++i) {
        const double t = rng.Between(-0.5, 0.5);
        const double x = centre.x() + t * width;
        // Puffs are tallest in the middle of the cloud.
        const double lift = (1.0 - std::abs(t) * 1.6) * height * rng.Between(0.2, 0.6);
        // The radius also shrinks toward the ends, to 0.6 of its central size at |t| = 0.5.
        const double r = height * rng.Between(0.35, 0.65) * (1.0 - std::abs(t) * 0.8);
        const QPointF c(x, centre.y() - lift);
        QRadialGradient puff(c, r);
        puff.setColorAt(0.0, QColor(255, 255, 255, strength));
        puff.setColorAt(0.55, QColor(255, 255, 255, strength * 2 / 3));
        puff.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(puff);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, r, r * 0.8);
    }
    // A faint shaded base keeps the cloud from looking pasted on.
    QRadialGradient base(centre + QPointF(0, height * 0.15), width * 0.55);
    base.setColorAt(0.0, QColor(214, 228, 244, strength / 3));
    base.setColorAt(1.0, QColor(214, 228, 244, 0));
    p.setBrush(base);
    p.drawEllipse(centre + QPointF(0, height * 0.15), width * 0.55, height * 0.28);
}

// A thin high streak of cloud.
void PaintStreak(QPainter& p, QPointF centre, double length, int strength) {
    // A round gradient is squashed about its own centre to 9 % of its height, leaving a streak
    // `length` wide. save and restore keep the transform from reaching later drawing.
    QRadialGradient g(centre, length / 2);
    g.setColorAt(0.0, QColor(255, 255, 255, strength));
    g.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.save();
    p.translate(centre);
    p.scale(1.0, 0.09);
    p.translate(-centre);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, length / 2, length / 2);
    p.restore();
}

// Three box-blur passes, close to a Gaussian: clouds have no hard edges.
void Blur(QImage& image, int radius) {
    const int w = image.width(), h = image.height();
    auto pass = [&](bool horizontal) {
        // Each pass reads from a copy, so every output pixel averages values from the previous
        // pass, not pixels this pass has already blurred.
        const QImage src = image.copy();
        const int lines = horizontal ? h : w, length = horizontal ? w : h;
        for (int line = 0; line < lines; ++line)
            for (int i = 0; i < length; ++i) {
                int acc[4] = {0, 0, 0, 0}, n = 0;
                // The window is clipped at the edges and n counts the samples taken. With radius
                // 2, an inner pixel averages 5 samples and a pixel at i = 0 averages 3.
                for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k) {
                    const QRgb px = horizontal ? src.pixel(k, line) : src.pixel(line, k);
                    acc[0] += qAlpha(px), acc[1] += qRed(px), acc[2] += qGreen(px), acc[3] += qBlue(px);
                    ++n;
                }
                const QRgb out = qRgba(acc[1] / n, acc[2] / n, acc[3] / n, acc[0] / n);
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(horizontal ? line : i));
                row[horizontal ? i : line] = out;
            }
    };
    // Three rounds of horizontal plus vertical 5-wide boxes (at radius 2).
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

// Clouds are drawn on a layer of their own and softened before they go on
// the sky.
void PaintClouds(QPainter& sky) {
    QImage layer = NewPicture(kWidth, kHeight);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    // The fixed seed makes the clouds the same on every run. Each puff draws three numbers from
    // this shared generator, so changing any PaintCloud call shifts every cloud after it.
    Lcg rng(20130501);
    PaintStreak(p, QPointF(300, 30), 260, 120);
    PaintStreak(p, QPointF(480, 58), 200, 90);
    PaintStreak(p, QPointF(110, 128), 180, 80);
    PaintCloud(p, rng, QPointF(130, 82), 190, 52, 200);
    PaintCloud(p, rng, QPointF(395, 105), 150, 40, 170);
    PaintCloud(p, rng, QPointF(610, 120), 170, 42, 150);
    PaintCloud(p, rng, QPointF(262, 150), 120, 24, 130);
    p.end();
    Blur(layer, 2);
    sky.drawImage(0, 0, layer);
}

// A ridge line made of a few sines, so the hills look drawn, not random.
QPainterPath Ridge(double left, double right, double base, double height, double phase) {
    QPainterPath path(QPointF(left, base));
    // Samples are taken every 2 pixels. The last sample may fall short of `right`; the lineTo
    // below then takes the outline back down to the base.
    for (double x = left; x <= right; x += 2) {
        const double u = (x - left) / (right - left);
        // The envelope is 0 at both ends and 1 in the middle, and the wobble factor stays between
        // 0.3 and 1.0. So a ridge of height 34 peaks at most 34 pixels above its base and meets
        // the base at its ends.
        const double envelope = std::sin(u * M_PI);
        const double y =
            base - height * envelope *
                       (0.65 + 0.25 * std::sin(x * 0.045 + phase) + 0.1 * std::sin(x * 0.13 + phase * 2));
        path.lineTo(x, y);
    }
    path.lineTo(right, base);
    path.closeSubpath();
    return path;
}

void PaintHills(QPainter& p) {
    p.setPen(Qt::NoPen);
    auto misty = [](int r, int g, int b, int a) {
        // The gradient is in picture coordinates from 40 rows above the horizon down to just below
        // it, fading to a quarter of its alpha. Every ridge fades over the same rows whatever its
        // height.
        QLinearGradient fade(0, kHorizon - 40, 0, kHorizon + 1);
        fade.setColorAt(0.0, QColor(r, g, b, a));
        fade.setColorAt(1.0, QColor(r, g, b, a / 4));
        return fade;
    };
    p.setBrush(misty(150, 182, 214, 150));
    // These ridges run past x = 0 and x = 702, so the hills are cut off by the picture's edges.
    p.drawPath(Ridge(-40, 260, kHorizon + 1, 34, 0.7));
    p.drawPath(Ridge(600, 760, kHorizon + 1, 22, 2.1));
    // The darker, more opaque hills are drawn after the paler ones, so they lie in front of them.
    p.setBrush(misty(118, 152, 192, 170));
    p.drawPath(Ridge(-20, 150, kHorizon + 1, 22, 1.9));
    p.drawPath(Ridge(80, 210, kHorizon + 1, 12, 0.2));
}

void PaintSea(QPainter& p) {
    QLinearGradient sea(0, kHorizon, 0, kHeight);
    sea.setColorAt(0.0, QColor(168, 204, 232));
    sea.setColorAt(0.35, QColor(92, 146, 200));
    sea.setColorAt(1.0, palette::kSeaNear);
    p.fillRect(QRectF(0, kHorizon, kWidth, kHeight - kHorizon), sea);

    // Light on the water under the glow.
    QRadialGradient sheen(QPointF(540, kHorizon + 4), 150);
    sheen.setColorAt(0.0, QColor(255, 246, 226, 120));
    sheen.setColorAt(1.0, QColor(255, 246, 226, 0));
    p.save();
    p.translate(540, kHorizon);
    // The round sheen is flattened to 45 % about (540,168), so the light lies as a flat oval on
    // the water starting at the horizon.
    p.scale(1.0, 0.45);
    p.translate(-540, -kHorizon);
    p.fillRect(QRectF(300, kHorizon, 480, 300), sheen);
    p.restore();

    // Haze along the horizon.
    QLinearGradient haze(0, kHorizon - 5, 0, kHorizon + 5);
    haze.setColorAt(0.0, QColor(240, 248, 253, 0));
    haze.setColorAt(0.5, QColor(240, 248, 253, 150));
    haze.setColorAt(1.0, QColor(240, 248, 253, 0));
    p.fillRect(QRectF(0, kHorizon - 5, kWidth, 10), haze);

    // Wave crests: short light strokes, longer and further apart near the
    // viewer, as water looks in perspective.
    Lcg rng(702301);
    p.setBrush(Qt::NoBrush);
    for (double y = kHorizon + 4; y < kHeight;) {
        const double depth = (y - kHorizon) / (kHeight - kHorizon);  // 0 far, 1 near
        // Near the horizon (y = 172, depth about 0.03) a crest is about 7 pixels long with rows
        // 2.3 apart. At the bottom (depth near 1) it is about 40 long with rows about 11 apart.
        const double length = 6 + depth * 34;
        const double spacing = 2 + depth * 9;
        // For example, 40-pixel crests give 702 / 88 = 7, plus 2, so 9 per row; 7-pixel crests
        // give 45 + 2 = 47.
        const int count = static_cast<int>(kWidth / (length * 2.2)) + 2;
        for (int i = 0; i < count; ++i) {
            const double x = rng.Between(-length, kWidth);
            // Crests within about 120 pixels of x = 540 get brighter. The boost fades toward the
            // viewer through (1 - depth).
            const double nearSheen = std::exp(-std::pow((x - 540) / 120, 2)) * (1 - depth);
            const int alpha = static_cast<int>(40 + 70 * depth * rng.Next() + 110 * nearSheen);
            // The alpha can reach 220, but the pen caps it at 200.
            QPen pen(QColor(255, 255, 255, std::min(alpha, 200)), 0.6 + depth * 1.2);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            QPainterPath crest(QPointF(x, y));
            // Each crest bows up by 1.2 + 2.5 * depth pixels in its middle.
            crest.quadTo(x + length / 2, y - 1.2 - depth * 2.5, x + length, y);
            p.drawPath(crest);
        }
        y += spacing * rng.Between(0.8, 1.2);
    }
}

// A small sailing boat (a hull and a battened sail) with its reflection.
void PaintBoat(QPainter& p) {
    // All boat coordinates below are relative to this point; restore at the end undoes the
    // translation.
    const QPointF at(412, kHorizon + 14);
    p.save();
    p.translate(at);
    const QColor ink(44, 66, 94, 230);
    // Reflection first, so the hull sits on it.
    QLinearGradient mirror(0, 1, 0, 14);
    mirror.setColorAt(0.0, QColor(44, 66, 94, 90));
    mirror.setColorAt(1.0, QColor(44, 66, 94, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(mirror);
    QPainterPath reflection;
    reflection.moveTo(-13, 1);
    reflection.lineTo(13, 1);
    reflection.lineTo(3, 13);
    reflection.lineTo(-4, 13);
    reflection.closeSubpath();
    p.drawPath(reflection);

    QPainterPath hull;
    hull.moveTo(-15, -4);
    hull.quadTo(0, -1.5, 15, -5);
    hull.quadTo(11, 1, 0, 1.2);
    hull.quadTo(-10, 1, -15, -4);
    p.setBrush(ink);
    p.drawPath(hull);

    QPainterPath sail;
    sail.moveTo(-1, -5);
    sail.lineTo(-1, -27);
    sail.quadTo(7, -20, 10, -6);
    sail.closeSubpath();
    p.setBrush(QColor(236, 224, 204, 235));
    p.drawPath(sail);
    p.setPen(QPen(QColor(150, 128, 100, 200), 0.7));
    // The battens run from the mast at x = -1 toward the sail's curved edge: the one at y = -21 is
    // 3 long, at -15.5 it is 5.75, and at -10 it is 8.5.
    for (double y : {-21.0, -15.5, -10.0}) p.drawLine(QPointF(-1, y), QPointF(-1 + (y + 27) * 0.5, y));
    p.setPen(QPen(ink, 1.1));
    // The mast is drawn last, over the sail and hull, and rises above the sail's top at -27.
    p.drawLine(QPointF(-1.5, -3.5), QPointF(-1.5, -29));
    p.restore();
}

void PaintBirds(QPainter& p) {
    QPen pen(QColor(52, 72, 100, 170), 1.1);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF birds[] = {{262, 36}, {276, 29}, {289, 40}};
    const double sizes[] = {4.5, 3.6, 3.0};
    for (int i = 0; i < 3; ++i) {
        const QPointF b = birds[i];
        const double s = sizes[i];
        // Two curves meet at b, with the wing tips s to either side and 0.3 s above it.
        QPainterPath wings(b + QPointF(-s, -s * 0.3));
        wings.quadTo(b + QPointF(-s * 0.45, -s * 0.7), b);
        wings.quadTo(b + QPointF(s * 0.45, -s * 0.7), b + QPointF(s, -s * 0.3));
        p.drawPath(wings);
    }
}

}  // namespace

QImage PaintSky() {
    QImage image = NewPicture(kWidth, kHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintGradientSky(p);
    PaintClouds(p);
    PaintBirds(p);
    // The sea fill starts at the horizon and paints over anything the clouds or glow left below
    // row 168. The hills and boat come after it so that they stay on top.
    PaintSea(p);
    PaintHills(p);
    PaintBoat(p);
    return image;
}

}  // namespace novel::paint
