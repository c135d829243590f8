/*
 * Finds a picture's average colour by drawing it bicubically into a 1x1 ARGB bitmap and reading
 * that pixel. The background is then painted in three steps: clear to that colour, draw the
 * picture at its natural size in the top-left corner, then lay gradient bands over its right and
 * bottom edges where the surface is wider or taller.
 */
#include "skin/FadedBackground.h"

#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpLinearGradientBrush.h"

namespace novel::skin {

using namespace gdiplus;

ColorRef AverageImageColour(std::string_view picture) {
    GpBitmap image;
    if (!image.CreateBitmapFromStream(picture)) return 0;
    return AverageImageColour(image);
}

ColorRef AverageImageColour(GpBitmap& image) {
    GpBitmap pixel;
    GpGraphics graphics;
    // A null image, or a failure to make the one-pixel target or its graphics, gives 0, as an
    // undecodable picture does.
    if (image.GetNative() == nullptr || !pixel.CreateBitmapFromScan0(1, 1, PixelFormat32bppARGB) ||
        !graphics.GetImageGraphicsContext(pixel))
        return 0;
    graphics.SetInterpolationMode(InterpolationModeBicubic);
    graphics.DrawImageRect(image, 0, 0, 1, 1);
    Argb argb = 0;
    pixel.BitmapGetPixel(0, 0, argb);
    std::uint8_t alpha = 0;
    return ArgbToColour(argb, alpha);
}

void FillWithFadedImage(GpBitmap& target, std::string_view picture, std::int32_t fadeWidth) {
    GpGraphics graphics;
    if (!graphics.GetImageGraphicsContext(target)) return;
    FillWithFadedImage(graphics, static_cast<std::int32_t>(target.GetImageWidth()),
                       static_cast<std::int32_t>(target.GetImageHeight()), picture, fadeWidth);
}

void FillWithFadedImage(GpGraphics& graphics, std::int32_t width, std::int32_t height,
                        std::string_view picture, std::int32_t fadeWidth) {
    // Decoded once, for the colour and for the drawing.
    GpBitmap image;
    image.CreateBitmapFromStream(picture);
    const ColorRef average = AverageImageColour(image);
    // The clear comes before the decode check, so an undecodable picture still leaves the surface
    // filled with colour 0 at full alpha.
    graphics.GraphicsClear(ColourToArgb(average, 255));
    if (image.GetNative() == nullptr) return;

    const auto pw = static_cast<std::int32_t>(image.GetImageWidth());
    const auto ph = static_cast<std::int32_t>(image.GetImageHeight());
    const auto fw = static_cast<float>(fadeWidth);
    graphics.DrawImageRect(image, 0, 0, static_cast<float>(pw), static_cast<float>(ph));
    // Example: an 800-wide picture on a 1024-wide surface with fadeWidth 100 gets a band from x
    // 700 to 800. It is transparent at 700 and solid average at 800, and it is only as tall as the
    // picture.
    if (pw < width) {
        GpLinearGradientBrush band;
        if (band.CreateLineBrush(PointF{pw - fw, 0}, PointF{static_cast<float>(pw), 0},
                                 ColourToArgb(average, 0), ColourToArgb(average, 255), WrapModeTile))
            graphics.FillRectangle(band, pw - fw, 0, fw, static_cast<float>(ph));
    }
    // The bottom band is only as wide as the picture, so past its right edge the plain fill shows.
    if (ph < height) {
        GpLinearGradientBrush band;
        if (band.CreateLineBrush(PointF{0, ph - fw}, PointF{0, static_cast<float>(ph)},
                                 ColourToArgb(average, 0), ColourToArgb(average, 255), WrapModeTile))
            graphics.FillRectangle(band, 0, ph - fw, static_cast<float>(pw), fw);
    }
}

}  // namespace novel::skin
