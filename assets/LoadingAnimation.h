#pragma once

#include <QImage>
#include <vector>

namespace novel::assets {

// The loading indicator: grey dots turning in a circle, one full turn in
// kLoadingFrameCount frames shown kLoadingFrameDelayMs apart.
//
// It is stored twice. PictureId::Loading is an animated, endlessly looping
// GIF that QMovie plays as it is (its half-transparent edges are blended onto
// white, the list view it is shown over). PictureId::LoadingStrip keeps the
// frames with full alpha, side by side: frame i is the 40 x 40 square at
// x = 40 * i.
inline constexpr int kLoadingFrameCount = 75;
inline constexpr int kLoadingFrameSize = 40;
inline constexpr int kLoadingFrameDelayMs = 20;

// The frames cut from the strip, premultiplied ARGB; empty if it cannot be
// decoded.
std::vector<QImage> LoadingFrames();

}  // namespace novel::assets
