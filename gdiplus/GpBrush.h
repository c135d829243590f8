#pragma once

#include "gdiplus/GpObject.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

// Base of the brushes: what fills shapes and text.
class GpBrush : public GpObject {
public:
    GpBrush() = default;
    ~GpBrush() override;
    GpBrush(GpBrush&&) noexcept = default;

    bool DeleteBrush();
    bool CloneBrush(GpBrush& clone) const;
    BrushType GetBrushType() const;

    BrushNative* Native() const { return static_cast<BrushNative*>(GetNative()); }

protected:
    bool Adopt(BrushNative* native, Status status);
};

}  // namespace novel::gdiplus
