#pragma once

#include <span>
#include <string>
#include <string_view>

namespace novel::assets {

// The pictures embedded in the program. Each is an encoded image (PNG, or GIF
// for the loading animation) that the skin decodes every time it draws it.
enum class PictureId {
    Icon16,          // window icon, 16 x 16
    Icon32,          // 32 x 32
    Icon48,          // 48 x 48
    Icon128,         // 128 x 128
    MainBackground,  // 702 x 301 sky behind the main window
    TabStrip,        // 50 x 39: normal, hover and pressed tab shapes at x = 0, 17, 34
    CloseNormal,     // caption button 1, 39 x 20
    CloseHover,
    ClosePressed,
    MaximizeNormal,  // caption button 2 while not maximised, 28 x 20
    MaximizeHover,
    MaximizePressed,
    RestoreNormal,  // caption button 2 while maximised, 28 x 20
    RestoreHover,
    RestorePressed,
    MinimizeNormal,  // caption button 3, 28 x 20
    MinimizeHover,
    MinimizePressed,
    FrameImage,        // 32 x 72 rounded outline, drawn as a nine-grid
    ButtonFaceNormal,  // 74 x 27 push-button faces, drawn as nine-grids
    ButtonFaceHover,
    ButtonFacePressed,
    AdPlaceholder1,  // 224 x 56 "广告位A1招租"
    AdPlaceholder2,  // "广告位A2招租"
    AdPlaceholder3,  // "广告位A3招租"
    Loading,         // 40 x 40 animated GIF, 75 frames (see LoadingAnimation.h)
    LoadingStrip,    // the same 75 frames side by side with full alpha, 3000 x 40
};

// Every id, in declaration order.
std::span<const PictureId> AllPictures();

// The encoded bytes of a picture; empty only if the resource is missing,
// which the tests rule out.
std::string PictureBytes(PictureId id);

// The picture's file name inside assets/images (also its resource name).
std::string_view PictureFileName(PictureId id);

// The size every picture has; the generator and the tests hold to it.
struct PictureSize {
    int width;
    int height;
};
PictureSize PictureSizeOf(PictureId id);

// Caption buttons as the skin numbers them: button 1 close, 2 maximise (or
// restore while maximised), 3 minimise; state 1 normal, 2 hover, 3 pressed.
// Out-of-range numbers give the close button's normal picture.
PictureId CaptionButtonPicture(int button, int state, bool maximized);

}  // namespace novel::assets
