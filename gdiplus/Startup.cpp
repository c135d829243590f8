/*
 * Sets the token to 1 and succeeds only when fonts are ready.
 */
#include "gdiplus/Startup.h"

#include "gdiplus/Native.h"

namespace novel::gdiplus {

Status GdiplusStartup(std::uintptr_t& token) {
    token = 1;
    return FontsReady() ? Ok : GdiplusNotInitialized;
}

}  // namespace novel::gdiplus
