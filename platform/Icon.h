#pragma once

#include <QImage>

namespace novel::platform {

// A window's small icon, as WM_GETICON hands it out: a premultiplied 32-bit
// picture owned by the window.
struct Icon {
    QImage image;
};

using HICON = const Icon*;

}  // namespace novel::platform
