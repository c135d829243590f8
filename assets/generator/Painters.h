#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

// Drawing routines of the picture generator. Each returns a fresh ARGB
// picture of the size the program expects.
namespace novel::paint {

// The palette the pictures share: a clear sky over calm water, ink-blue lines.
namespace palette {
inline const QColor kSkyTop{44, 106, 182};
inline const QColor kSkyMiddle{112, 170, 224};
inline const QColor kHorizon{206, 229, 246};
inline const QColor kSeaNear{34, 82, 140};
inline const QColor kInk{38, 74, 112};
inline const QColor kWarmLight{255, 244, 222};
inline const QColor kLineBlue{198, 212, 224};
}  // namespace palette

// A small deterministic generator, so every run draws the same pictures.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    // Uniform in [0, 1).
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 16777216.0;
    }
    double Between(double low, double high) { return low + (high - low) * Next(); }

private:
    std::uint32_t state_;
};

// A transparent premultiplied ARGB picture.
inline QImage NewPicture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage PaintIcon(int size);
QImage PaintSky();
QImage PaintTabStrip();
enum class CaptionGlyph { Close, Maximize, Restore, Minimize };
QImage PaintCaptionButton(CaptionGlyph glyph, int state);  // state 1..3
QImage PaintFrame();
QImage PaintButtonFace(int state);  // 1 normal, 2 hover, 3 pressed
QImage PaintAdPlaceholder(const QString& words);
// Frame `index` of the loading animation, with full alpha.
QImage PaintLoadingFrame(int index);

// The picture sheet: every picture of `imageFolder` at twice its size, the
// four tab faces and a preview of the window's top edge.
QImage PaintSheet(const QString& imageFolder);

}  // namespace novel::paint
