#pragma once

#include <algorithm>

class QImage;

namespace novel::platform {

// What a device-context handle stands for: a 32-bit premultiplied ARGB
// surface to draw on. A canvas owns its surface; a window's device context
// points at the surface the window shows. Never owns `surface`.
struct DeviceContext {
    QImage* surface = nullptr;

    // The bounding box of what was drawn through this context, right and
    // bottom exclusive. Releasing a window's context repaints just this
    // part; a context nobody marked repaints the whole window.
    int touchedLeft = 0;
    int touchedTop = 0;
    int touchedRight = 0;
    int touchedBottom = 0;

    void Touch(int x, int y, int width, int height) {
        if (width <= 0 || height <= 0) return;
        if (!Touched()) {
            touchedLeft = x;
            touchedTop = y;
            touchedRight = x + width;
            touchedBottom = y + height;
            return;
        }
        touchedLeft = std::min(touchedLeft, x);
        touchedTop = std::min(touchedTop, y);
        touchedRight = std::max(touchedRight, x + width);
        touchedBottom = std::max(touchedBottom, y + height);
    }
    bool Touched() const { return touchedRight > touchedLeft && touchedBottom > touchedTop; }
};

using HDC = DeviceContext*;

}  // namespace novel::platform
