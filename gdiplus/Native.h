#pragma once

// The native objects behind the wrappers' handles, over Qt's 2D painting.
// Private to the graphics layer: the rest of the program holds handles only.

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "gdiplus/GpTypes.h"
#include "platform/DeviceContext.h"

namespace novel::gdiplus {

// Every image is held premultiplied, the format QPainter composes fastest;
// `format` remembers what the caller asked for.
struct ImageNative {
    std::shared_ptr<QImage> image;
    PixelFormat format = PixelFormat32bppARGB;
    QByteArray rawFormat;  // "png", "bmp", ... for decoded pictures; empty for memory bitmaps
};

struct GraphicsNative {
    QImage* target = nullptr;           // the surface drawn on, never owned
    std::shared_ptr<QImage> keepAlive;  // set for a bitmap's graphics, so the bitmap may go first
    platform::DeviceContext dc;         // what GetDC hands out
    SmoothingMode smoothing = SmoothingModeDefault;
    InterpolationMode interpolation = InterpolationModeDefault;
    TextRenderingHint textHint = TextRenderingHintSystemDefault;
    CompositingQuality compositingQuality = CompositingQualityDefault;
    CompositingMode compositingMode = CompositingModeSourceOver;
    QTransform world;
    std::optional<QPainterPath> clip;  // in device coordinates
};

struct PenNative {
    QBrush brush;
    float width = 1.0f;
    Unit unit = UnitWorld;
};

struct BrushNative {
    BrushType type = BrushTypeSolidColor;
    QBrush brush;
    Argb colour = 0;  // the solid colour, or the first gradient colour
    Argb colour2 = 0;
    WrapMode wrap = WrapModeTile;
};

struct FontFamilyNative {
    QString family;  // an installed family
};

struct FontNative {
    QString family;
    float emSize = 12.0f;
    std::int32_t style = FontStyleRegular;
    Unit unit = UnitWorld;
};

struct FontCollectionNative {
    QStringList families;
};

struct PathNative {
    QPainterPath path;
    bool figureOpen = false;  // the next line or arc continues the last figure
};

struct ImageAttributesNative {
    std::optional<ColorMatrix> matrix;
};

struct StringFormatNative {
    std::int32_t flags = 0;
    StringAlignment align = StringAlignmentNear;
    StringAlignment lineAlign = StringAlignmentNear;
};

// A painter opened on a graphics' surface with its modes, transform and clip
// applied. Painters live for one drawing call only, so a device context and a
// graphics on the same surface never have two painters open at once.
class SurfacePainter {
public:
    explicit SurfacePainter(GraphicsNative& g);
    bool Active() const { return painter_.isActive(); }
    QPainter& operator*() { return painter_; }
    QPainter* operator->() { return &painter_; }

private:
    QPainter painter_;
};

QString FromGbk(std::string_view gbk);
QColor ToQColor(Argb argb);
Argb ToArgb(const QColor& colour);

// Em size in the unit given, in pixels of a 96 dpi surface.
float ToPixels(float size, Unit unit);

// The Qt font for a family, an em size in pixels and FontStyle bits, with the
// antialiasing a text rendering hint asks for.
QFont MakeQFont(const QString& family, float pixels, std::int32_t style,
                TextRenderingHint hint = TextRenderingHintSystemDefault);
QFont MakeQFont(const FontNative& font, TextRenderingHint hint = TextRenderingHintSystemDefault);

// Text laid out in a layout rectangle the way the drawing, measuring and path
// calls share: lines wrap at the rectangle's width (none when it is 0), a
// sixth of the em is kept free at both ends of each line, lines are one line
// spacing apart.
struct LaidOutText {
    struct Line {
        QPointF baseline;
        QString text;
    };
    std::vector<Line> lines;
    QRectF bounds;
    int codepointsFitted = 0;
};
LaidOutText LayOutText(const QFont& font, const QString& text, const QRectF& layout,
                       const StringFormatNative* format);

// True when a QGuiApplication exists; fonts need one.
bool FontsReady();

}  // namespace novel::gdiplus
