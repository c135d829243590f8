/*
 * Describes the image encoders that saving can use. A fixed table of five known codecs is filtered
 * once against the formats Qt's image writer supports; FindEncoder searches that filtered list by
 * format id, while FormatIdOf maps a Qt reader format name to a format id through the full table.
 */
#include "gdiplus/ImageCodecs.h"

#include <QImageWriter>
#include <algorithm>
#include <cctype>

#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {
namespace {

bool SameGuid(std::string_view a, std::string_view b) {
    // Lengths must match first; then each character is compared after uppercasing, so ids
    // differing only in letter case match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

const ImageCodecInfo kKnown[] = {
    {"{557CF400-1A04-11D3-9A73-0000F81EF32E}", kImageFormatBmp, "Built-in BMP Codec", "BMP",
     "*.BMP;*.DIB;*.RLE", "image/bmp", "bmp"},
    {"{557CF401-1A04-11D3-9A73-0000F81EF32E}", kImageFormatJpeg, "Built-in JPEG Codec", "JPEG",
     "*.JPG;*.JPEG;*.JPE;*.JFIF", "image/jpeg", "jpeg"},
    {"{557CF402-1A04-11D3-9A73-0000F81EF32E}", kImageFormatGif, "Built-in GIF Codec", "GIF", "*.GIF",
     "image/gif", "gif"},
    {"{557CF405-1A04-11D3-9A73-0000F81EF32E}", kImageFormatTiff, "Built-in TIFF Codec", "TIFF",
     "*.TIF;*.TIFF", "image/tiff", "tiff"},
    {"{557CF406-1A04-11D3-9A73-0000F81EF32E}", kImageFormatPng, "Built-in PNG Codec", "PNG", "*.PNG",
     "image/png", "png"},
};

}  // namespace

const std::vector<ImageCodecInfo>& GetImageEncoders() {
    // Built on the first call by a function-local static, which C++ initialises once even under
    // concurrent calls; the order follows kKnown.
    static const std::vector<ImageCodecInfo> encoders = [] {
        std::vector<ImageCodecInfo> list;
        const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
        for (const ImageCodecInfo& codec : kKnown) {
            if (writable.contains(QByteArray::fromStdString(codec.writerFormat))) list.push_back(codec);
        }
        return list;
    }();
    return encoders;
}

const ImageCodecInfo* FindEncoder(std::string_view formatId) {
    for (const ImageCodecInfo& codec : GetImageEncoders()) {
        if (SameGuid(codec.formatId, formatId)) return &codec;
    }
    return nullptr;
}

std::string FormatIdOf(std::string_view readerFormat) {
    for (const ImageCodecInfo& codec : kKnown) {
        if (codec.writerFormat == readerFormat) return codec.formatId;
    }
    // The reader name "jpg" gives the JPEG id as well, beside "jpeg" from the table.
    if (readerFormat == "jpg") return kImageFormatJpeg;
    return {};
}

}  // namespace novel::gdiplus
