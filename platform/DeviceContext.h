#pragma once

class QImage;

namespace novel::platform {

// What a device-context handle stands for: a 32-bit premultiplied ARGB
// surface to draw on. A canvas owns its surface; a window's device context
// points at the surface the window shows. Never owns `surface`.
struct DeviceContext {
    QImage* surface = nullptr;
};

using HDC = DeviceContext*;

}  // namespace novel::platform
