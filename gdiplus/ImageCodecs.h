#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace novel::gdiplus {

// One image encoder, described the way a save looks it up.
struct ImageCodecInfo {
    std::string clsid;     // the encoder's id, "{...}"
    std::string formatId;  // the image format it writes, "{...}"
    std::string codecName;
    std::string formatDescription;
    std::string filenameExtension;
    std::string mimeType;
    std::string writerFormat;  // the name Qt's image writer knows it by
};

// The encoders this platform can write with (PNG and BMP always).
const std::vector<ImageCodecInfo>& GetImageEncoders();

// The encoder whose format id equals `formatId` (GUID texts compare without
// regard to letter case); null when there is none.
const ImageCodecInfo* FindEncoder(std::string_view formatId);

// The format id of a decoded picture's format ("png", "bmp", ...); empty when unknown.
std::string FormatIdOf(std::string_view readerFormat);

}  // namespace novel::gdiplus
