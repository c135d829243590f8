/*
 * Draws encoded picture bytes onto a graphics handle the caller owns, attaching to it for the
 * length of each call. Prepare decodes the bytes into a fresh bitmap on every call and builds
 * image attributes whose colour matrix scales alpha by the opacity percent. Both routines draw
 * only when Prepare succeeds and otherwise return having drawn nothing. DrawImageBytes draws the
 * whole picture stretched into a rectangle or at its natural size. DrawNineGrid cuts a source
 * rectangle into nine pieces around a centre rectangle and draws each piece with the same
 * attributes.
 */
#include "skin/PictureDrawing.h"

#include "gdiplus/GpBitmap.h"
#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpImageAttributes.h"

namespace novel::skin {
namespace {

using namespace gdiplus;

// The picture decoded and an attributes object that scales alpha by the
// opacity; false when either could not be made.
bool Prepare(std::string_view picture, std::int32_t opacity, GpBitmap& image, GpImageAttributes& attributes) {
    if (!image.CreateBitmapFromStream(picture)) return false;
    ColorMatrix m = IdentityColorMatrix();
    // Percent becomes a factor on the alpha channel: 100 gives 1.0, 50 gives 0.5, so a pixel of
    // alpha 200 is drawn at 100.
    m[3][3] = static_cast<float>(opacity * 0.01);
    return attributes.CreateImageAttributes() && attributes.SetImageAttributesColorMatrix(m);
}

}  // namespace

void DrawImageBytes(GraphicsHandle graphics, const Rect& dest, std::string_view picture,
                    std::int32_t opacity) {
    AttachedGraphics g(graphics);
    GpBitmap image;
    GpImageAttributes attributes;
    if (!Prepare(picture, opacity, image, attributes)) return;
    const auto w = static_cast<float>(image.GetImageWidth());
    const auto h = static_cast<float>(image.GetImageHeight());
    float dw = static_cast<float>(dest.width);
    float dh = static_cast<float>(dest.height);
    // One -1 is enough to draw both sides at natural size: a 32x20 picture with dest {5, 5, -1,
    // 80} is drawn 32x20 at (5, 5).
    if (dest.width == -1 || dest.height == -1) {
        dw = w;
        dh = h;
    }
    // The source rectangle is always the whole picture, so only the destination size decides any
    // stretching.
    g.DrawImageRectRect(image, static_cast<float>(dest.x), static_cast<float>(dest.y), dw, dh, 0, 0, w, h,
                        UnitPixel, &attributes);
}

void DrawNineGrid(GraphicsHandle graphics, std::string_view picture, const Rect& dest, const Rect& centre,
                  const Rect& source, std::int32_t opacity) {
    AttachedGraphics g(graphics);
    GpBitmap image;
    GpImageAttributes attributes;
    if (!Prepare(picture, opacity, image, attributes)) return;
    const RectF D{static_cast<float>(dest.x), static_cast<float>(dest.y), static_cast<float>(dest.width),
                  static_cast<float>(dest.height)};
    const RectF C{static_cast<float>(centre.x), static_cast<float>(centre.y),
                  static_cast<float>(centre.width), static_cast<float>(centre.height)};
    const RectF S{static_cast<float>(source.x), static_cast<float>(source.y),
                  static_cast<float>(source.width), static_cast<float>(source.height)};
    // Margins are the source's border around the centre; with centre {13, 13, 2, 39} and source
    // {8, 8, 16, 57}, L = 5, T = 5, R = 24 - 15 = 9 and B = 65 - 52 = 13.
    const float L = C.x - S.x;
    const float T = C.y - S.y;
    const float R = (S.x + S.width) - (C.x + C.width);
    const float B = (S.y + S.height) - (C.y + C.height);
    // The middle band takes what the fixed margins leave: a 200x100 dest with those margins gives
    // midW 186 and midH 82.
    const float midW = D.width - L - R;
    const float midH = D.height - T - B;
    // Row-major pieces: corners copy L/R by T/B unscaled, edges stretch C.width or C.height to
    // midW or midH, and the centre stretches both ways.
    const struct Piece {
        RectF to, from;
    } pieces[9] = {
        {{D.x, D.y, L, T}, {S.x, S.y, L, T}},
        {{D.x + L, D.y, midW, T}, {C.x, S.y, C.width, T}},
        {{D.x + D.width - R, D.y, R, T}, {C.x + C.width, S.y, R, T}},
        {{D.x, D.y + T, L, midH}, {S.x, C.y, L, C.height}},
        {{D.x + L, D.y + T, midW, midH}, {C.x, C.y, C.width, C.height}},
        {{D.x + D.width - R, D.y + T, R, midH}, {C.x + C.width, C.y, R, C.height}},
        {{D.x, D.y + D.height - B, L, B}, {S.x, C.y + C.height, L, B}},
        {{D.x + L, D.y + D.height - B, midW, B}, {C.x, C.y + C.height, C.width, B}},
        {{D.x + D.width - R, D.y + D.height - B, R, B}, {C.x + C.width, C.y + C.height, R, B}},
    };
    for (const Piece& p : pieces) {
        g.DrawImageRectRect(image, p.to.x, p.to.y, p.to.width, p.to.height, p.from.x, p.from.y, p.from.width,
                            p.from.height, UnitPixel, &attributes);
    }
}

}  // namespace novel::skin
