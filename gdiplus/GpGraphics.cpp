/*
 * Draws on Qt image surfaces through a graphics wrapper. A GpGraphics is bound either to a device
 * context's surface or to a GpImage's picture. Its native record keeps the target, a world
 * transform, an optional clip path in surface coordinates and the rendering modes. Each drawing
 * call checks its wrappers, opens a SurfacePainter over that record, sets pen, brush or font from
 * their natives and reports a Status, with GenericError when the painter cannot start. Text passes
 * through FromGbk and LayOutText, and every image call ends in DrawImageRectRect.
 */
#include "gdiplus/GpGraphics.h"

#include <QPen>
#include <algorithm>
#include <cmath>

#include "gdiplus/GpBrush.h"
#include "gdiplus/GpFont.h"
#include "gdiplus/GpImage.h"
#include "gdiplus/GpImageAttributes.h"
#include "gdiplus/GpPath.h"
#include "gdiplus/GpPen.h"
#include "gdiplus/GpStringFormat.h"
#include "gdiplus/Native.h"

namespace novel::gdiplus {
namespace {

// The pen width is converted to pixels from its unit and a negative result is raised to 0; lines
// end flat and join with mitred corners.
QPen ToQPen(const PenNative& pen) {
    // Width 0 draws the thinnest line the surface can show.
    return QPen(pen.brush, std::max(0.0f, ToPixels(pen.width, pen.unit)), Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin);
}

// True when the matrix differs from the identity only in the alpha-to-alpha cell [3][3]. The whole
// effect is then a uniform opacity the painter can apply, instead of a per-pixel pass.
bool IsOpacityOnly(const ColorMatrix& m) {
    const ColorMatrix id = IdentityColorMatrix();
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (!(r == 3 && c == 3) && m[r][c] != id[r][c]) return false;
        }
    }
    return true;
}

// Every pixel's [r g b a 1] times the matrix.
QImage Recolour(const QImage& source, const ColorMatrix& m) {
    // Works on unpremultiplied ARGB32 so the matrix sees true channel values; row 4 adds a
    // constant to each output channel.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const float in[5] = {qRed(row[x]) / 255.0f, qGreen(row[x]) / 255.0f, qBlue(row[x]) / 255.0f,
                                 qAlpha(row[x]) / 255.0f, 1.0f};
            int out[4];
            for (int c = 0; c < 4; ++c) {
                float v = 0;
                for (int k = 0; k < 5; ++k) v += in[k] * m[k][c];
                // Example: red 1.0 with m[0][0] = 0.5 and nothing else in column 0 gives 0.5 × 255
                // = 127.5, rounded to 128; sums beyond 0..255 are clamped.
                out[c] = std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255);
            }
            row[x] = qRgba(out[0], out[1], out[2], out[3]);
        }
    }
    // Returned premultiplied, the format bitmaps are stored in.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Inclusive range check used by the mode setters and the combine mode.
template <typename T>
bool Valid(T value, T low, T high) {
    return value >= low && value <= high;
}

}  // namespace

bool GpGraphics::DeleteGraphics() { return Drop(); }

bool GpGraphics::Flush() { return Report(Native() ? Ok : InvalidParameter); }

bool GpGraphics::CreateFromHDC(platform::HDC hdc) {
    // Emptied first, so a failed call leaves the wrapper unbound rather than still drawing on the
    // old target.
    Replace(nullptr);
    if (hdc == nullptr || hdc->surface == nullptr || hdc->surface->isNull()) return Report(InvalidParameter);
    auto* native = new GraphicsNative{};
    // The surface is not owned here, so it must outlive this graphics; dc points at the same
    // surface so GetDC hands out a context on the same pixels.
    native->target = hdc->surface;
    native->dc.surface = hdc->surface;
    return Adopt(native, Ok);
}

bool GpGraphics::GetImageGraphicsContext(const GpImage& image) {
    Replace(nullptr);
    if (image.Native() == nullptr) return Report(InvalidParameter);
    auto* native = new GraphicsNative{};
    // keepAlive shares ownership of the picture, so it stays valid while this graphics exists even
    // if the image wrapper is deleted first.
    native->keepAlive = image.Native()->image;
    native->target = native->keepAlive.get();
    native->dc.surface = native->target;
    return Adopt(native, Ok);
}

platform::HDC GpGraphics::GetDC() {
    if (Native() == nullptr) {
        Report(InvalidParameter);
        return nullptr;
    }
    Report(Ok);
    // The pointer is into this graphics' native record, so it is valid only until the graphics is
    // deleted or rebound.
    return &Native()->dc;
}

bool GpGraphics::ReleaseDC(platform::HDC hdc) {
    // Only checks that the context came from this graphics' GetDC; nothing is freed.
    return Report(Native() != nullptr && hdc == &Native()->dc ? Ok : InvalidParameter);
}

// Each mode gets a getter returning the stored value, or a value-initialised Type when the wrapper
// is empty. Its setter accepts only values in [low, high], compared as integers.
#define NOVEL_GRAPHICS_MODE(Type, Getter, Setter, field, low, high)          \
    Type GpGraphics::Getter() const {                                        \
        Report(Native() ? Ok : InvalidParameter);                            \
        return Native() ? Native()->field : Type{};                          \
    }                                                                        \
    bool GpGraphics::Setter(Type value) {                                    \
        if (Native() == nullptr || !Valid<std::int32_t>(value, low, high)) { \
            return Report(InvalidParameter);                                 \
        }                                                                    \
        Native()->field = value;                                             \
        return Report(Ok);                                                   \
    }

// Accepted ranges: compositing mode 0–1, quality 0–4, text hint 0–5, interpolation 0–7, smoothing
// 0–5.
NOVEL_GRAPHICS_MODE(CompositingMode, GetCompositingMode, SetCompositingMode, compositingMode, 0, 1)
NOVEL_GRAPHICS_MODE(CompositingQuality, GetCompositingQuality, SetCompositingQuality, compositingQuality, 0,
                    4)
NOVEL_GRAPHICS_MODE(TextRenderingHint, GetTextRenderingHint, SetTextRenderingHint, textHint, 0, 5)
NOVEL_GRAPHICS_MODE(InterpolationMode, GetInterpolationMode, SetInterpolationMode, interpolation, 0, 7)
NOVEL_GRAPHICS_MODE(SmoothingMode, GetSmoothingMode, SetSmoothingMode, smoothing, 0, 5)
#undef NOVEL_GRAPHICS_MODE

bool GpGraphics::ResetWorldTransform() {
    if (Native() == nullptr) return Report(InvalidParameter);
    Native()->world.reset();
    return Report(Ok);
}

bool GpGraphics::TranslateWorldTransform(float dx, float dy) {
    if (Native() == nullptr) return Report(InvalidParameter);
    // QTransform's translate, scale and rotate put the new step before the existing ones when
    // points are mapped. The last call made therefore acts first on drawn coordinates, an order
    // RotateInto relies on.
    Native()->world.translate(dx, dy);
    return Report(Ok);
}

bool GpGraphics::ScaleWorldTransform(float sx, float sy) {
    if (Native() == nullptr) return Report(InvalidParameter);
    Native()->world.scale(sx, sy);
    return Report(Ok);
}

bool GpGraphics::RotateWorldTransform(float angle) {
    if (Native() == nullptr) return Report(InvalidParameter);
    // The angle is in degrees; with y pointing down, positive angles turn clockwise on screen.
    Native()->world.rotate(angle);
    return Report(Ok);
}

bool GpGraphics::DrawLine(const GpPen& pen, float x1, float y1, float x2, float y2) {
    if (Native() == nullptr || pen.Native() == nullptr) return Report(InvalidParameter);
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    p->setPen(ToQPen(*pen.Native()));
    p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    return Report(Ok);
}

bool GpGraphics::DrawLineI(const GpPen& pen, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                           std::int32_t y2) {
    return DrawLine(pen, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                    static_cast<float>(y2));
}

bool GpGraphics::DrawRectangle(const GpPen& pen, float x, float y, float width, float height) {
    if (Native() == nullptr || pen.Native() == nullptr) return Report(InvalidParameter);
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    p->setPen(ToQPen(*pen.Native()));
    // No brush, so only the outline is stroked; DrawEllipse does the same.
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(x, y, width, height));
    return Report(Ok);
}

bool GpGraphics::DrawRectangleI(const GpPen& pen, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height) {
    return DrawRectangle(pen, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                         static_cast<float>(height));
}

bool GpGraphics::DrawEllipse(const GpPen& pen, float x, float y, float width, float height) {
    if (Native() == nullptr || pen.Native() == nullptr) return Report(InvalidParameter);
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    p->setPen(ToQPen(*pen.Native()));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QRectF(x, y, width, height));
    return Report(Ok);
}

bool GpGraphics::DrawPath(const GpPen& pen, const GpPath& path) {
    if (Native() == nullptr || pen.Native() == nullptr || path.Native() == nullptr)
        return Report(InvalidParameter);
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    // strokePath draws the outline with the given pen alone, whatever brush the painter holds.
    p->strokePath(path.Native()->path, ToQPen(*pen.Native()));
    return Report(Ok);
}

bool GpGraphics::GraphicsClear(Argb colour) {
    if (Native() == nullptr) return Report(InvalidParameter);
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    // Clearing ignores the world transform and uses Source composition, so every target pixel,
    // alpha included, is replaced rather than blended; a transparent colour therefore erases.
    p->resetTransform();
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(Native()->target->rect(), ToQColor(colour));
    return Report(Ok);
}

bool GpGraphics::FillRectangle(const GpBrush& brush, float x, float y, float width, float height) {
    if (Native() == nullptr || brush.Native() == nullptr) return Report(InvalidParameter);
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    // fillRect paints with the brush and no pen, so no outline is added.
    p->fillRect(QRectF(x, y, width, height), brush.Native()->brush);
    return Report(Ok);
}

bool GpGraphics::FillRectangle(Argb colour, float x, float y, float width, float height) {
    if (Native() == nullptr) return Report(InvalidParameter);
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    p->fillRect(QRectF(x, y, width, height), ToQColor(colour));
    return Report(Ok);
}

bool GpGraphics::FillRectangleI(const GpBrush& brush, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height) {
    return FillRectangle(brush, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                         static_cast<float>(height));
}

bool GpGraphics::FillEllipse(const GpBrush& brush, float x, float y, float width, float height) {
    if (Native() == nullptr || brush.Native() == nullptr) return Report(InvalidParameter);
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    // No pen, so the ellipse is filled without an outline.
    p->setPen(Qt::NoPen);
    p->setBrush(brush.Native()->brush);
    p->drawEllipse(QRectF(x, y, width, height));
    return Report(Ok);
}

bool GpGraphics::FillPath(const GpBrush& brush, const GpPath& path) {
    if (Native() == nullptr || brush.Native() == nullptr || path.Native() == nullptr) {
        return Report(InvalidParameter);
    }
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    p->fillPath(path.Native()->path, brush.Native()->brush);
    return Report(Ok);
}

bool GpGraphics::DrawString(std::string_view text, const GpFont& font, const RectF& layout,
                            const GpStringFormat* format, const GpBrush& brush) {
    if (Native() == nullptr || font.Native() == nullptr || brush.Native() == nullptr) {
        return Report(InvalidParameter);
    }
    if (!FontsReady()) return Report(GdiplusNotInitialized);
    const StringFormatNative* f = format ? format->Native() : nullptr;
    const QFont qfont = MakeQFont(*font.Native(), Native()->textHint);
    const QRectF box(layout.x, layout.y, layout.width, layout.height);
    const LaidOutText laid = LayOutText(qfont, FromGbk(text), box, f);
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    // The text is clipped to the layout box only when the box has positive width and height and
    // the format lacks StringFormatFlagsNoClip. The point overload passes a 0 x 0 box, so its text
    // is never clipped here.
    if (box.width() > 0 && box.height() > 0 && (f == nullptr || (f->flags & StringFormatFlagsNoClip) == 0)) {
        p->setClipRect(box, Qt::IntersectClip);
    }
    p->setFont(qfont);
    // Text takes its colour from the pen, so the brush is wrapped in a pen of width 0.
    p->setPen(QPen(brush.Native()->brush, 0));
    // LayOutText has already broken the text into lines and placed each baseline; the lines are
    // drawn as laid out.
    for (const LaidOutText::Line& line : laid.lines) p->drawText(line.baseline, line.text);
    return Report(Ok);
}

bool GpGraphics::DrawString(std::string_view text, const GpFont& font, PointF origin,
                            const GpStringFormat* format, const GpBrush& brush) {
    return DrawString(text, font, RectF{origin.x, origin.y, 0, 0}, format, brush);
}

bool GpGraphics::MeasureString(std::string_view text, const GpFont& font, const RectF& layout,
                               const GpStringFormat* format, RectF& bounds, std::int32_t* codepointsFitted,
                               std::int32_t* linesFilled) {
    if (Native() == nullptr || font.Native() == nullptr) return Report(InvalidParameter);
    if (!FontsReady()) return Report(GdiplusNotInitialized);
    const QFont qfont = MakeQFont(*font.Native(), Native()->textHint);
    const LaidOutText laid =
        LayOutText(qfont, FromGbk(text), QRectF(layout.x, layout.y, layout.width, layout.height),
                   format ? format->Native() : nullptr);
    // The bounds are those LayOutText computed in layout coordinates; the counts go out only
    // through the pointers that are given.
    bounds = {static_cast<float>(laid.bounds.x()), static_cast<float>(laid.bounds.y()),
              static_cast<float>(laid.bounds.width()), static_cast<float>(laid.bounds.height())};
    if (codepointsFitted) *codepointsFitted = laid.codepointsFitted;
    if (linesFilled) *linesFilled = static_cast<std::int32_t>(laid.lines.size());
    return Report(Ok);
}

bool GpGraphics::MeasureString(std::string_view text, const GpFont& font, PointF origin,
                               const GpStringFormat* format, RectF& bounds) {
    return MeasureString(text, font, RectF{origin.x, origin.y, 0, 0}, format, bounds);
}

bool GpGraphics::DrawImage(const GpImage& image, float x, float y) {
    if (image.Native() == nullptr) return Report(InvalidParameter);
    const auto w = static_cast<float>(image.Native()->image->width());
    const auto h = static_cast<float>(image.Native()->image->height());
    // Source and destination are both the picture's full size, so it is drawn 1:1 at (x, y).
    return DrawImageRectRect(image, x, y, w, h, 0, 0, w, h);
}

bool GpGraphics::DrawImageI(const GpImage& image, std::int32_t x, std::int32_t y) {
    return DrawImage(image, static_cast<float>(x), static_cast<float>(y));
}

bool GpGraphics::DrawImageRect(const GpImage& image, float x, float y, float width, float height) {
    if (image.Native() == nullptr) return Report(InvalidParameter);
    const auto w = static_cast<float>(image.Native()->image->width());
    const auto h = static_cast<float>(image.Native()->image->height());
    // The whole picture is scaled into width x height.
    return DrawImageRectRect(image, x, y, width, height, 0, 0, w, h);
}

bool GpGraphics::DrawImageRectRect(const GpImage& image, float dstX, float dstY, float dstWidth,
                                   float dstHeight, float srcX, float srcY, float srcWidth, float srcHeight,
                                   Unit, const GpImageAttributes* attributes) {
    // The source unit is ignored, so source coordinates are taken as pixels.
    if (Native() == nullptr || image.Native() == nullptr) return Report(InvalidParameter);
    if (attributes != nullptr && attributes->Native() == nullptr) return Report(InvalidParameter);
    const QImage& whole = *image.Native()->image;
    // The part of the source that exists; the destination shrinks with it.
    const QRectF wanted(srcX, srcY, srcWidth, srcHeight);
    // Example: for a 100 x 50 picture, source (-10, 0, 110, 50) and destination (0, 0, 220, 100),
    // the source becomes (0, 0, 100, 50), sx = sy = 2 and target is (20, 0, 200, 100), so the
    // missing strip's share of the destination stays empty.
    const QRectF source = wanted.normalized() & QRectF(whole.rect());
    // Returning here also means a zero source width or height never reaches the divisions below,
    // since such a source is empty.
    if (dstWidth == 0 || dstHeight == 0 || source.isEmpty()) return Report(Ok);
    const double sx = dstWidth / srcWidth;
    const double sy = dstHeight / srcHeight;
    QRectF target(dstX + (source.x() - srcX) * sx, dstY + (source.y() - srcY) * sy, source.width() * sx,
                  source.height() * sy);

    // Work on the piece alone, so scaling never samples pixels beside it.
    const QRect aligned = source.toAlignedRect();
    // toAlignedRect takes in partly covered pixels, so pieceSource keeps the fractional offset
    // within the piece; the whole picture is used without a copy when the area covers it.
    QImage piece = aligned == whole.rect() ? whole : whole.copy(aligned);
    QRectF pieceSource = source.translated(-aligned.topLeft());
    qreal opacity = 1.0;
    if (attributes != nullptr && attributes->Native()->matrix) {
        const ColorMatrix& m = *attributes->Native()->matrix;
        if (IsOpacityOnly(m)) {
            // The opacity is clamped to 0..1 and applied by the painter, so the pixels are not
            // rewritten.
            opacity = std::clamp(m[3][3], 0.0f, 1.0f);
        } else {
            piece = Recolour(piece, m);
        }
    }
    // Without rotation or shear the piece is resized to its size on the
    // surface first and then drawn pixel for pixel: downscaling averages the
    // pixels (a painter's bilinear filter alone would skip most of them), and
    // a side whose length does not change is copied exactly.
    if (Native()->world.type() <= QTransform::TxScale && pieceSource == QRectF(piece.rect())) {
        // mapRect gives the destination's size in surface pixels. Example: a 400 x 300 piece drawn
        // into 100 x 75 under a world scale of 2 is resized to 200 x 150 and then drawn without
        // further scaling. A source with fractional edges skips this step.
        const QRectF onSurface = Native()->world.mapRect(target.normalized());
        const int outW = static_cast<int>(std::lround(onSurface.width()));
        const int outH = static_cast<int>(std::lround(onSurface.height()));
        if (outW > 0 && outH > 0 && (outW != piece.width() || outH != piece.height())) {
            // NearestNeighbor keeps hard pixel edges; every other mode resizes smoothly.
            const bool nearest = Native()->interpolation == InterpolationModeNearestNeighbor;
            piece = piece.scaled(outW, outH, Qt::IgnoreAspectRatio,
                                 nearest ? Qt::FastTransformation : Qt::SmoothTransformation);
            pieceSource = QRectF(piece.rect());
        }
    }
    SurfacePainter p(*Native());
    if (!p.Active()) return Report(GenericError);
    p->setOpacity(opacity);
    // A negative destination size mirrors the picture.
    if (target.width() < 0 || target.height() < 0) {
        // Flipping about the target's centre keeps the picture in place. Example: x = 200 with
        // width -100 is flipped about x = 150 and normalised to x = 100, width 100, so drawImage
        // gets positive sizes.
        p->translate(target.center());
        p->scale(target.width() < 0 ? -1 : 1, target.height() < 0 ? -1 : 1);
        p->translate(-target.center());
        target = target.normalized();
    }
    p->drawImage(target, piece, pieceSource);
    return Report(Ok);
}

bool GpGraphics::DrawImageRectRectI(const GpImage& image, std::int32_t dstX, std::int32_t dstY,
                                    std::int32_t dstWidth, std::int32_t dstHeight, std::int32_t srcX,
                                    std::int32_t srcY, std::int32_t srcWidth, std::int32_t srcHeight,
                                    Unit srcUnit, const GpImageAttributes* attributes) {
    return DrawImageRectRect(image, static_cast<float>(dstX), static_cast<float>(dstY),
                             static_cast<float>(dstWidth), static_cast<float>(dstHeight),
                             static_cast<float>(srcX), static_cast<float>(srcY), static_cast<float>(srcWidth),
                             static_cast<float>(srcHeight), srcUnit, attributes);
}

bool GpGraphics::SetClipRect(float x, float y, float width, float height, CombineMode mode) {
    if (Native() == nullptr || !Valid<std::int32_t>(mode, 0, 5)) return Report(InvalidParameter);
    QPainterPath rect;
    rect.addRect(QRectF(x, y, width, height).normalized());
    // The rectangle is mapped through the current world transform, so the clip is kept in surface
    // coordinates and later transform changes do not move it.
    rect = Native()->world.map(rect);
    QPainterPath all;
    all.addRect(QRectF(Native()->target->rect()));
    // With no clip set, the whole target stands in for the current region, so Union leaves the
    // whole surface and Exclude cuts a hole in it.
    const QPainterPath current = Native()->clip ? *Native()->clip : all;
    switch (mode) {
        case CombineModeReplace:
            Native()->clip = rect;
            break;
        case CombineModeIntersect:
            Native()->clip = current.intersected(rect);
            break;
        case CombineModeUnion:
            Native()->clip = current.united(rect);
            break;
        case CombineModeXor:
            // Xor is the union minus the overlap.
            Native()->clip = current.united(rect).subtracted(current.intersected(rect));
            break;
        case CombineModeExclude:
            Native()->clip = current.subtracted(rect);
            break;
        case CombineModeComplement:
            // Complement keeps the part of the new rectangle outside the current region.
            Native()->clip = rect.subtracted(current);
            break;
    }
    return Report(Ok);
}

bool GpGraphics::SetClipRectI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                              CombineMode mode) {
    return SetClipRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                       static_cast<float>(height), mode);
}

bool GpGraphics::ResetClip() {
    if (Native() == nullptr) return Report(InvalidParameter);
    // With no clip, drawing is limited only by the target.
    Native()->clip.reset();
    return Report(Ok);
}

bool GpGraphics::GetClipBounds(RectF& bounds) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    QRectF r = Native()->clip ? Native()->clip->boundingRect() : QRectF(Native()->target->rect());
    // The bounds are mapped back through the inverse world transform into the coordinates callers
    // draw with; under rotation they are the box around the rotated region.
    r = Native()->world.inverted().mapRect(r);
    bounds = {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
              static_cast<float>(r.height())};
    return Report(Ok);
}

bool GpGraphics::IsClipEmpty() const {
    Report(Native() ? Ok : InvalidParameter);
    // False when no clip is set; true only when a set clip has no area, such as an Intersect with
    // a disjoint rectangle.
    return Native() != nullptr && Native()->clip && Native()->clip->isEmpty();
}

}  // namespace novel::gdiplus
