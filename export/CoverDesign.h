#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace novel {

// An sRGB colour of the drawn cover.
struct CoverColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The cover drawn for a book without a picture, laid out once and drawn by
// each who needs it: the EPUB export as SVG, the bookshelf and novel-cli
// with Qt's painter. Cloth of a colour taken from the name, a thin frame,
// the name large in the upper half, the author below. Units are those of a
// kWidth x kHeight page; y values are text baselines.
struct CoverDesign {
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 800;
    static constexpr int kFrameInset = 36;
    static constexpr int kFrameStroke = 3;
    static constexpr int kTitleTop = 240;   // the first line's baseline
    static constexpr int kTitleSize = 52;   // the text's height
    static constexpr int kTitleStep = 72;   // from one line to the next
    static constexpr int kAuthorTop = 660;  // the author's baseline
    static constexpr int kAuthorSize = 30;

    CoverColour cloth;
    CoverColour frame;
    CoverColour titleInk;
    CoverColour authorInk;
    std::vector<std::string> titleLines;  // UTF-8, at most five
    std::string authorLine;               // UTF-8; empty without an author
};

// The design for a book (name and author in UTF-8). The same name always
// gets the same cloth.
CoverDesign DesignCover(std::string_view title, std::string_view author);

// "#rrggbb".
std::string HexColour(CoverColour colour);

}  // namespace novel
