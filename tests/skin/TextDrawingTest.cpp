#include <gtest/gtest.h>

#include <QImage>

#include "runtime/core/Texts.h"
#include "skin/SkinCanvas.h"
#include "skin/TextDrawing.h"

namespace novel::skin {
namespace {

const std::string_view kText = texts::kSearchTitle;  // 小说搜索

TEST(MeasureText, KeepsTheGivenPositionAndFallsBackForUnknownFonts) {
    SkinCanvas canvas;
    ASSERT_TRUE(canvas.CreateSurface(10, 10));
    const RectF yahei = MeasureText(canvas.GraphicsHandle(), 0, 0, 20, 0, texts::kFontYahei, kText);
    EXPECT_GT(yahei.width, 60);
    EXPECT_GT(yahei.height, 19);
    const RectF placed = MeasureText(canvas.GraphicsHandle(), 37, -5, 20, 0, texts::kFontYahei, kText);
    EXPECT_EQ(placed, (RectF{37, -5, yahei.width, yahei.height}));
    // No such family: measured as "微软雅黑".
    EXPECT_EQ(MeasureText(canvas.GraphicsHandle(), 0, 0, 20, 0, "No Such Family", kText), yahei);
    // Bigger letters measure bigger.
    EXPECT_GT(MeasureText(canvas.GraphicsHandle(), 0, 0, 40, 0, texts::kFontYahei, kText).width,
              yahei.width * 1.8);
}

// A text cut to a width: whole when it fits; else its start, cut between
// whole characters (a four-byte GB18030 one included), with "…", within the
// width; a second line never shows.
TEST(FitOnOneLine, CutsBetweenCharactersAndKeepsWithinTheWidth) {
    SkinCanvas canvas;
    ASSERT_TRUE(canvas.CreateSurface(10, 10));
    const auto width = [&](std::string_view text) {
        return MeasureText(canvas.GraphicsHandle(), 0, 0, 12, 0, texts::kFontYahei, text).width;
    };
    const Text rare = "\x95\x32\x82\x36";  // 𠮷, four bytes
    const Text text = Text(kText) + rare + Text(kText) + "abc" + Text(kText);
    EXPECT_EQ(FitOnOneLine(text, width(text) + 1, 12, 0, texts::kFontYahei), text);
    for (const std::size_t keep : {0u, 8u, 12u, 14u, 21u}) {
        const float room = width(text.substr(0, keep) + Text(texts::kEllipsis)) + 0.5f;
        const Text cut = FitOnOneLine(text, room, 12, 0, texts::kFontYahei);
        EXPECT_EQ(cut, text.substr(0, keep) + Text(texts::kEllipsis)) << keep;
        EXPECT_LE(width(cut), room);
    }
    // Not quite room for 小说搜索𠮷: the four bytes are left out whole.
    const float partOfRare = width(Text(kText) + rare + Text(texts::kEllipsis)) - 1;
    EXPECT_EQ(FitOnOneLine(text, partOfRare, 12, 0, texts::kFontYahei), Text(kText) + Text(texts::kEllipsis));
    const Text twoLines = Text(kText) + "\n" + Text(kText);
    EXPECT_EQ(FitOnOneLine(twoLines, 1000, 12, 0, texts::kFontYahei), Text(kText) + Text(texts::kEllipsis));
}

struct Drawn {
    SkinCanvas canvas;
    Drawn() { EXPECT_TRUE(canvas.CreateSurface(200, 80)); }
    const QImage& Image() const { return *canvas.MemDC()->surface; }
    QRect Inked() const {
        QRect box;
        for (int y = 0; y < Image().height(); ++y) {
            for (int x = 0; x < Image().width(); ++x) {
                if (qAlpha(Image().pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }
};

TEST(DrawGlowText, UsesDefaultsAndWritesBackTheFontAndRectangle) {
    struct Case {
        const char* given;
        std::string_view used;
    } cases[] = {{"", texts::kFontYahei}, {"No Such Family", texts::kFontSong}};
    for (const Case& c : cases) {
        Drawn d;
        Text name = c.given;
        RectF r{12, 9, 0, 0};
        DrawGlowText(d.canvas.GraphicsHandle(), kText, {.rect = &r, .fontName = &name});
        EXPECT_EQ(name, c.used);
        // A zero-sized rectangle becomes the text measured at its position
        // (size 12 by default).
        EXPECT_EQ(r, MeasureText(d.canvas.GraphicsHandle(), 12, 9, 12, 0, c.used, kText));
        const QRect inked = d.Inked();
        ASSERT_FALSE(inked.isEmpty());
        EXPECT_GE(inked.left(), 12);
        EXPECT_GE(inked.top(), 9);
        EXPECT_LE(inked.right(), 12 + static_cast<int>(r.width));
        EXPECT_LE(inked.bottom(), 9 + static_cast<int>(r.height));
    }
}

TEST(DrawGlowText, DrawsAHaloAroundTheLetters) {
    // White text with a black halo: the halo shows as dark, partly
    // transparent pixels next to the white letters.
    Drawn d;
    RectF r{0, 0, 200, 80};
    DrawGlowText(d.canvas.GraphicsHandle(), kText,
                 {.rect = &r,
                  .colour = 0xFFFFFFFF,
                  .style = 0,
                  .size = 40,
                  .haloColour = 0xFF000000,
                  .glowWidth = 2.0f,
                  .glowScale = 2.0f});
    int light = 0, dark = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 200; ++x) {
            const QRgb p = d.Image().pixel(x, y);
            if (qAlpha(p) == 0) continue;
            (qRed(p) > 200 ? light : dark) += 1;
        }
    }
    EXPECT_GT(light, 100);
    EXPECT_GT(dark, 100);
    EXPECT_EQ(r, (RectF{0, 0, 200, 80}));  // a rectangle with a size is kept
}

TEST(DrawGlowText, WithoutARectangleDrawsAtTheOrigin) {
    Drawn d;
    DrawGlowText(d.canvas.GraphicsHandle(), kText);
    const QRect inked = d.Inked();
    ASSERT_FALSE(inked.isEmpty());
    const RectF measured = MeasureText(d.canvas.GraphicsHandle(), 0, 0, 12, 0, texts::kFontYahei, kText);
    EXPECT_LE(inked.right(), static_cast<int>(measured.width));
    EXPECT_LT(inked.top(), 6);
}

}  // namespace
}  // namespace novel::skin
