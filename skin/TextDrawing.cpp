#include "skin/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gdiplus/GpBitmap.h"
#include "gdiplus/GpFont.h"
#include "gdiplus/GpFontFamily.h"
#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpPath.h"
#include "gdiplus/GpPen.h"
#include "gdiplus/GpSolidBrush.h"
#include "runtime/core/Texts.h"
#include "skin/Colour.h"
#include "skin/SkinCanvas.h"

namespace novel::skin {
namespace {

using namespace gdiplus;

// The length of the GB18030 character at the start of `rest`: one byte for
// ASCII, four when the second byte is a digit, two otherwise.
std::size_t CharacterLength(std::string_view rest) {
    if (static_cast<unsigned char>(rest[0]) < 0x80 || rest.size() < 2) return 1;
    const auto second = static_cast<unsigned char>(rest[1]);
    return second >= 0x30 && second <= 0x39 && rest.size() >= 4 ? 4 : 2;
}

}  // namespace

Text FitOnOneLine(std::string_view text, float width, std::int32_t size, std::int32_t style,
                  std::string_view fontName) {
    SkinCanvas canvas;
    if (!canvas.CreateSurface(1, 1)) return Text(text);
    const auto fits = [&](std::string_view line) {
        return MeasureText(canvas.GraphicsHandle(), 0, 0, size, style, fontName, line).width <= width;
    };
    const std::size_t lineEnd = std::min(text.find_first_of("\r\n"), text.size());
    if (lineEnd == text.size() && fits(text)) return Text(text);
    // The places a cut may fall: after each whole character of the line.
    std::vector<std::size_t> cuts{0};
    for (std::size_t at = 0; at < lineEnd;) {
        at = std::min(at + CharacterLength(text.substr(at, lineEnd - at)), lineEnd);
        cuts.push_back(at);
    }
    const std::string_view ellipsis = texts::kEllipsis;
    std::size_t low = 0, high = cuts.size() - 1;  // cuts[low] fits; find the last that does
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (fits(Text(text.substr(0, cuts[middle])) + Text(ellipsis)))
            low = middle;
        else
            high = middle - 1;
    }
    return Text(text.substr(0, cuts[low])) + Text(ellipsis);
}

Text CreateTextFamily(std::string_view name, GpFontFamily& family) {
    Text used = name.empty() ? Text(texts::kFontYahei) : Text(name);
    if (!family.CreateFontFamilyFromName(used)) {
        used = Text(texts::kFontSong);
        family.CreateFontFamilyFromName(used);
    }
    return used;
}

RectF ResolveTextRect(GraphicsHandle graphics, RectF* rect, std::int32_t size, std::int32_t style,
                      std::string_view fontName, std::string_view text) {
    if (rect == nullptr) return MeasureText(graphics, 0, 0, size, style, fontName, text);
    if (std::abs(rect->width) < 1e-7 || std::abs(rect->height) < 1e-7)
        *rect = MeasureText(graphics, Truncate(rect->x), Truncate(rect->y), size, style, fontName, text);
    return *rect;
}

void SetTextQualityModes(GpGraphics& g, bool antialiasText) {
    g.SetSmoothingMode(SmoothingModeHighQuality);
    g.SetInterpolationMode(InterpolationModeHighQuality);
    if (antialiasText) {
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        g.SetCompositingQuality(CompositingQualityAssumeLinear);
    }
}

void ResetTextQualityModes(GpGraphics& g) {
    g.SetSmoothingMode(SmoothingModeDefault);
    g.SetTextRenderingHint(TextRenderingHintSystemDefault);
    g.SetCompositingQuality(CompositingQualityDefault);
    g.SetInterpolationMode(InterpolationModeDefault);
}

RectF MeasureText(GraphicsHandle graphics, std::int32_t x, std::int32_t y, std::int32_t size,
                  std::int32_t style, std::string_view fontName, std::string_view text) {
    GpFont font;
    const auto em = static_cast<float>(size);
    if (!font.CreateFontByName(fontName, em, style, UnitWorld) &&
        !font.CreateFontByName(texts::kFontYahei, em, style, UnitWorld)) {
        font.CreateFontByName(texts::kFontSong, em, style, UnitWorld);
    }
    AttachedGraphics g(graphics);
    RectF measured;
    g.MeasureString(text, font, RectF{0, 0, 0, 0}, nullptr, measured);
    return RectF{static_cast<float>(x), static_cast<float>(y), measured.width, measured.height};
}

void DrawGlowText(GraphicsHandle graphics, std::string_view text, const GlowText& look) {
    const Argb textColour = look.colour;
    const std::int32_t fontStyle = look.style;
    const std::int32_t emSize = look.size;
    const Argb halo = look.haloColour;
    const float width = look.glowWidth;
    const float scale = look.glowScale;
    GpFontFamily family;
    const Text name = CreateTextFamily(
        look.fontName != nullptr ? std::string_view(*look.fontName) : std::string_view(), family);
    if (look.fontName != nullptr) *look.fontName = name;
    const RectF r = ResolveTextRect(graphics, look.rect, emSize, fontStyle, name, text);

    // The letters' outlines with a halo: the outline widened by the pen and
    // drawn with it again covers everything within one pen width of the
    // letters' edges, and so does the outline drawn once with a pen twice as
    // wide. The single stroke gives the same picture (no pixel differs by
    // 10 %) at a fraction of the cost: widening a line of CJK glyphs yields
    // thousands of curves, and stroking those cost most of the window's
    // first frame.
    GpPath path;
    path.CreatePath(FillModeAlternate);
    path.AddPathString(text, family, fontStyle, static_cast<float>(emSize), RectF{0, 0, r.width, r.height});
    GpPen pen;
    pen.CreatePen1(halo, 2 * width, UnitWorld);

    // The outline drawn into a picture of the text's size, then softened by
    // shrinking it and enlarging it again.
    const std::int32_t fullW = Truncate(r.width);
    const std::int32_t fullH = Truncate(r.height);
    GpBitmap full;
    full.CreateBitmapFromScan0(fullW, fullH, PixelFormat32bppARGB);
    GpGraphics fullG;
    fullG.GetImageGraphicsContext(full);
    SetTextQualityModes(fullG);
    fullG.DrawPath(pen, path);

    const std::int32_t smallW = Truncate(r.width / scale);
    const std::int32_t smallH = Truncate(r.height / scale);
    GpBitmap small;
    small.CreateBitmapFromScan0(smallW, smallH, PixelFormat32bppARGB);
    GpGraphics smallG;
    smallG.GetImageGraphicsContext(small);
    smallG.SetInterpolationMode(InterpolationModeHighQuality);
    smallG.DrawImageRectRect(full, 0, 0, static_cast<float>(smallW), static_cast<float>(smallH), 0, 0,
                             static_cast<float>(fullW), static_cast<float>(fullH));
    fullG.GraphicsClear(0);
    fullG.DrawImageRectRect(small, 0, 0, static_cast<float>(fullW), static_cast<float>(fullH), 0, 0,
                            static_cast<float>(smallW), static_cast<float>(smallH));

    AttachedGraphics g(graphics);
    SetTextQualityModes(g);
    g.DrawImageRectRect(full, r.x, r.y, static_cast<float>(fullW), static_cast<float>(fullH), 0, 0,
                        static_cast<float>(fullW), static_cast<float>(fullH));

    GpFont font;
    font.CreateFontByName(name, static_cast<float>(emSize), fontStyle, UnitWorld);
    GpSolidBrush brush;
    brush.CreateSolidFill(textColour);
    g.DrawString(text, font, r, nullptr, brush);

    ResetTextQualityModes(g);
}

}  // namespace novel::skin
