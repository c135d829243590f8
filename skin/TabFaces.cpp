/*
 * Turns a tab strip picture into four 80 x 39 PNG faces. The strip is decoded once, marked with a
 * rule and re-encoded as a PNG. Each of its three shapes is then nine-grid stretched out of that
 * PNG.
 */
#include "skin/TabFaces.h"

#include "gdiplus/GpBitmap.h"
#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpPen.h"
#include "skin/Colour.h"
#include "skin/PictureDrawing.h"

namespace novel::skin {

using namespace gdiplus;

TabFaces BuildTabFaces(std::string_view tabStrip) {
    TabFaces faces;
    Bytes base;
    {
        GpBitmap strip;
        GpGraphics g;
        GpPen pen;
        strip.CreateBitmapFromStream(tabStrip);
        g.GetImageGraphicsContext(strip);
        pen.CreatePen1(ColourToArgb(0xE0D4C6), 1.0f, UnitWorld);
        // Runs from x 0 to 33, under the shapes at 0 and 17 but not the one at 34.
        g.DrawLine(pen, 0, 32, 33, 32);
        if (!strip.SaveImageToStream(base, kImageFormatPng)) return faces;
    }
    struct Shape {
        std::int32_t centreX, sourceX;
    };
    // Each centreX is sourceX + 5, the one column that is stretched: 5 kept on the left, 1
    // stretched and 10 kept on the right make the 16-pixel shape.
    const Shape shapes[3] = {{5, 0}, {22, 17}, {39, 34}};
    for (int i = 0; i < 3; ++i) {
        GpBitmap face;
        GpGraphics g;
        face.CreateBitmapFromScan0(80, 39, PixelFormat32bppARGB);
        g.GetImageGraphicsContext(face);
        DrawNineGrid(g.Native(), base, Rect{0, 0, 80, 39}, Rect{shapes[i].centreX, 0, 1, 39},
                     Rect{shapes[i].sourceX, 0, 16, 39}, 100);
        face.SaveImageToStream(faces[static_cast<std::size_t>(i)], kImageFormatPng);
    }
    faces[3] = faces[2];
    return faces;
}

}  // namespace novel::skin
