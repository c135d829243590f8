/*
 * Copies and blends pixels between the QImage surfaces of device contexts with QPainter, then
 * marks the changed area on the destination with Touch. When source and destination share one
 * surface, the source area is first copied out and drawn from that copy at its origin.
 */
#include "gdiplus/DeviceCopy.h"

#include <QImage>
#include <QPainter>

namespace novel::gdiplus {
namespace {

bool HasSurface(platform::HDC dc) {
    // A context counts only when it has an image that is not null.
    return dc != nullptr && dc->surface != nullptr && !dc->surface->isNull();
}

}  // namespace

bool BitBlt(platform::HDC dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
            platform::HDC src, std::int32_t sx, std::int32_t sy) {
    if (!HasSurface(dst) || !HasSurface(src) || width < 0 || height < 0) return false;
    // Clip against the source, then the destination, moving both together.
    QRect from = QRect(sx, sy, width, height) & src->surface->rect();
    // For example, a 100-wide source with sx 90 and width 20 clips to x 90..99; drawn at x 0 on a
    // 5-wide destination, `to` keeps x 0..4, and `from` is moved back to 90..94.
    QRect to = from.translated(x - sx, y - sy) & dst->surface->rect();
    from = to.translated(sx - x, sy - y);
    // Nothing left after clipping is not a failure.
    if (to.isEmpty()) return true;
    // Copying within one surface reads a copy, so overlapping parts come out whole.
    const QImage source = src->surface == dst->surface ? src->surface->copy(from) : *src->surface;
    const QRect sourceRect = src->surface == dst->surface ? QRect(QPoint(0, 0), from.size()) : from;
    QPainter p(dst->surface);
    if (!p.isActive()) return false;
    // Source mode replaces the destination pixels, alpha included, rather than blending over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(to.topLeft(), source, sourceRect);
    p.end();
    dst->Touch(to.x(), to.y(), to.width(), to.height());
    return true;
}

bool AlphaBlend(platform::HDC dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                platform::HDC src, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh,
                std::uint8_t constantAlpha) {
    if (!HasSurface(dst) || !HasSurface(src) || width < 0 || height < 0 || sw < 0 || sh < 0) return false;
    const QRect from(sx, sy, sw, sh);
    // Unlike BitBlt, the source rectangle is not clipped: any part outside the source surface
    // fails the call.
    if (sx < 0 || sy < 0 || sx + sw > src->surface->width() || sy + sh > src->surface->height()) return false;
    const QRect to(x, y, width, height);
    if (to.isEmpty() || from.isEmpty()) return true;
    const QImage source = src->surface == dst->surface ? src->surface->copy(from) : *src->surface;
    const QRect sourceRect = src->surface == dst->surface ? QRect(QPoint(0, 0), from.size()) : from;
    QPainter p(dst->surface);
    if (!p.isActive()) return false;
    // Nearest-pixel stretching, as a device-context blend does.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // An alpha of 255 gives opacity 1.0; 128 gives about 0.5.
    p.setOpacity(constantAlpha / 255.0);
    p.drawImage(to, source, sourceRect);
    p.end();
    // A stretched target may reach past the destination, so only the part on the surface is
    // marked.
    const QRect touched = to & dst->surface->rect();
    dst->Touch(touched.x(), touched.y(), touched.width(), touched.height());
    return true;
}

}  // namespace novel::gdiplus
