/*
 * Decodes the embedded full-alpha loading strip and cuts it into its square frames. The strip's
 * size is checked first, so a wrong picture gives no frames rather than misaligned ones.
 */
#include "assets/LoadingAnimation.h"

#include "assets/Pictures.h"

namespace novel::assets {

std::vector<QImage> LoadingFrames() {
    const std::string bytes = PictureBytes(PictureId::LoadingStrip);
    QImage strip;
    if (!strip.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                            "PNG"))
        return {};
    strip = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With 75 frames of 40 pixels, the strip must be exactly 3000 x 40; any other size returns
    // empty.
    if (strip.height() != kLoadingFrameSize || strip.width() != kLoadingFrameSize * kLoadingFrameCount)
        return {};
    std::vector<QImage> frames;
    frames.reserve(kLoadingFrameCount);
    for (int i = 0; i < kLoadingFrameCount; ++i)
        frames.push_back(strip.copy(i * kLoadingFrameSize, 0, kLoadingFrameSize, kLoadingFrameSize));
    return frames;
}

}  // namespace novel::assets
