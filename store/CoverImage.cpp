/*
 * Sorts cover bytes by their leading signature, then makes sure the picture is whole by checking
 * how that format ends. PNG, JPEG and GIF are checked at their tail after padding is trimmed. WebP
 * is checked against the length its RIFF header declares. CoverFormatName turns the result into a
 * lowercase name, which is empty for None.
 */
#include "store/CoverImage.h"

#include <cstdint>

namespace novel {
namespace {

bool StartsWith(std::string_view bytes, std::string_view head) {
    return bytes.substr(0, head.size()) == head;
}

// The bytes without the zero bytes and white space some servers pad with.
std::string_view TrimmedTail(std::string_view bytes) {
    // Only trailing zero bytes, newlines, carriage returns and spaces are removed. Tabs and
    // leading bytes stay, so "…IEND chunk\0\0\n" still ends in its chunk.
    while (!bytes.empty() &&
           (bytes.back() == '\0' || bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == ' '))
        bytes.remove_suffix(1);
    return bytes;
}

bool WholePng(std::string_view bytes) {
    constexpr std::string_view kEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    const std::string_view tail = TrimmedTail(bytes);
    // 8 + 12 is the signature CoverFormatOf matched plus the end chunk. Anything shorter cannot
    // hold both, even if its tail looks right.
    return tail.size() >= 8 + 12 && tail.substr(tail.size() - kEnd.size()) == kEnd;
}

bool WholeJpeg(std::string_view bytes) {
    const std::string_view tail = TrimmedTail(bytes);
    // Four bytes is the three-byte start marker plus at least one more byte before the two-byte
    // end marker is looked for.
    return tail.size() >= 4 && tail.substr(tail.size() - 2) == "\xFF\xD9";
}

bool WholeGif(std::string_view bytes) {
    const std::string_view tail = TrimmedTail(bytes);
    // More than 13 bytes must remain, and the last of them must be the trailer byte.
    return tail.size() > 13 && tail.back() == '\x3B';
}

bool WholeWebP(std::string_view bytes) {
    // This check does not trim the tail. The RIFF size is read little-endian from bytes 4 to 7.
    // For example, a size of 100 needs at least 108 bytes, and bytes beyond that are allowed.
    if (bytes.size() < 16) return false;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(bytes[4 + i]);
    return size >= 8 && static_cast<std::uint64_t>(size) + 8 <= bytes.size();
}

}  // namespace

CoverFormat CoverFormatOf(std::string_view bytes) {
    // Oversized bytes are None before any signature is looked at, whatever their format.
    if (bytes.size() > kMaxCoverBytes) return CoverFormat::None;
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) return WholePng(bytes) ? CoverFormat::Png : CoverFormat::None;
    if (StartsWith(bytes, "\xFF\xD8\xFF")) return WholeJpeg(bytes) ? CoverFormat::Jpeg : CoverFormat::None;
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return WholeGif(bytes) ? CoverFormat::Gif : CoverFormat::None;
    if (StartsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP")
        return WholeWebP(bytes) ? CoverFormat::WebP : CoverFormat::None;
    return CoverFormat::None;
}

std::string_view CoverFormatName(CoverFormat format) {
    switch (format) {
        case CoverFormat::Png:
            return "png";
        case CoverFormat::Jpeg:
            return "jpeg";
        case CoverFormat::WebP:
            return "webp";
        case CoverFormat::Gif:
            return "gif";
        case CoverFormat::None:
            break;
    }
    return "";
}

}  // namespace novel
