#pragma once

#include <cstddef>
#include <string_view>

namespace novel {

// The picture formats a cover may be kept in.
enum class CoverFormat { None, Png, Jpeg, WebP, Gif };

// The most bytes a kept cover may have: a site's cover is tens of
// kilobytes; anything near this is not a cover.
inline constexpr std::size_t kMaxCoverBytes = 4u * 1024u * 1024u;

// The format the bytes' own signature names, and only for a whole picture
// of it (a PNG that ends in its IEND chunk, a JPEG in its end marker, a GIF
// in its trailer, a WebP as long as its RIFF header says), at most
// kMaxCoverBytes long; None for anything else, whatever the server called it.
CoverFormat CoverFormatOf(std::string_view bytes);

// "png", "jpeg", "webp", "gif"; "" for None.
std::string_view CoverFormatName(CoverFormat format);

}  // namespace novel
