#pragma once

#include <QRegion>
#include <memory>

namespace novel::platform {

// A window region: the part of a window that is shown and takes the mouse.
struct Region {
    QRegion area;
};

// Handing a region to a window with SetWindowRgn moves it there; a region
// nobody takes is freed with its owner.
using HRGN = std::unique_ptr<Region>;

// A rectangle with rounded corners, right and bottom exclusive; the corners
// are quarters of an ellipse of `ellipseWidth` x `ellipseHeight`. A pixel
// belongs to the region when its centre lies inside the shape.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

}  // namespace novel::platform
