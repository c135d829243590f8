#pragma once

#include "gdiplus/GpOwned.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

// Base of the brushes: what fills shapes and text.
class GpBrush : public GpOwned<BrushNative> {
public:
    GpBrush() = default;
    GpBrush(GpBrush&&) noexcept = default;

    bool DeleteBrush();
    bool CloneBrush(GpBrush& clone) const;
    BrushType GetBrushType() const;
};

}  // namespace novel::gdiplus
