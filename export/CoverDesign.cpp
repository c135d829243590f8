#include "export/CoverDesign.h"

#include <array>
#include <cstdio>
#include <utility>

namespace novel {
namespace {

// Deep, quiet cloths that light lettering reads well on.
constexpr std::array<CoverColour, 8> kCloths = {{
    {0x2f, 0x48, 0x58},  // slate blue, the first drawn covers' colour
    {0x5b, 0x2c, 0x2f},  // oxblood
    {0x2e, 0x4a, 0x3a},  // pine
    {0x4a, 0x3b, 0x5c},  // plum
    {0x5c, 0x46, 0x2a},  // umber
    {0x1f, 0x3d, 0x4f},  // deep teal
    {0x4f, 0x4a, 0x2c},  // olive
    {0x3b, 0x3f, 0x4a},  // graphite
}};

// The characters of a UTF-8 text, each with its width on a cover line: a
// wide (CJK) character 2, any other 1.
std::vector<std::pair<std::string_view, int>> CoverCharacters(std::string_view utf8) {
    std::vector<std::pair<std::string_view, int>> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.emplace_back(utf8.substr(i, length), length >= 3 ? 2 : 1);
        i += length;
    }
    return out;
}

// The text broken into lines of at most `width` (in CoverCharacters' units),
// at most `most` lines; a text that does not fit ends in "…".
std::vector<std::string> CoverLines(std::string_view utf8, int width, std::size_t most) {
    std::vector<std::string> lines(1);
    int used = 0;
    for (const auto& [character, wide] : CoverCharacters(utf8)) {
        if (used + wide > width) {
            if (lines.size() == most) {
                lines.back() += "\xE2\x80\xA6";
                return lines;
            }
            lines.emplace_back();
            used = 0;
        }
        lines.back() += character;
        used += wide;
    }
    return lines;
}

}  // namespace

CoverDesign DesignCover(std::string_view title, std::string_view author) {
    // FNV-1a of the name picks the cloth.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : title) hash = (hash ^ c) * 16777619u;
    CoverDesign design;
    design.cloth = kCloths[hash % kCloths.size()];
    design.frame = {0xd9, 0xc9, 0xa3};
    design.titleInk = {0xf5, 0xef, 0xe0};
    design.authorInk = design.frame;
    design.titleLines = CoverLines(title, 16, 5);
    if (!author.empty()) design.authorLine = CoverLines(author, 28, 1).front();
    return design;
}

std::string HexColour(CoverColour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

}  // namespace novel
