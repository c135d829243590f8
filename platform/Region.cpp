#include "platform/Region.h"

#include <algorithm>
#include <cmath>

namespace novel::platform {

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    auto region = std::make_unique<Region>();
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const int width = right - left;
    const int height = bottom - top;
    if (width == 0 || height == 0) return region;

    // Radii are clamped so the corners never overlap.
    const double rx = std::min(std::abs(ellipseWidth), width) / 2.0;
    const double ry = std::min(std::abs(ellipseHeight), height) / 2.0;
    if (rx <= 0 || ry <= 0) {
        region->area = QRegion(left, top, width, height);
        return region;
    }

    // Rows inside the corner bands get narrower spans, one rectangle each;
    // the band between them is a single rectangle.
    const int band = static_cast<int>(std::ceil(ry));
    QRegion area;
    for (int y = top; y < bottom; ++y) {
        const double centreY = y + 0.5;
        double dy = 0;
        if (centreY < top + ry)
            dy = top + ry - centreY;
        else if (centreY > bottom - ry)
            dy = centreY - (bottom - ry);
        if (dy == 0 && y >= top + band && y < bottom - band) {
            const int middleEnd = bottom - band;
            area += QRect(left, y, width, middleEnd - y);
            y = middleEnd - 1;
            continue;
        }
        const double inset = rx - rx * std::sqrt(std::max(0.0, 1.0 - (dy / ry) * (dy / ry)));
        // Pixel x is inside when its centre x + 0.5 lies in [left + inset, right - inset].
        const int first = static_cast<int>(std::ceil(left + inset - 0.5));
        const int last = static_cast<int>(std::floor(right - inset - 0.5));
        if (last >= first) area += QRect(first, y, last - first + 1, 1);
    }
    region->area = area;
    return region;
}

}  // namespace novel::platform
