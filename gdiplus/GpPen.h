#pragma once

#include "gdiplus/GpOwned.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

class GpBrush;

// A pen: a colour (or brush) and a width, flat caps and mitred joins.
class GpPen : public GpOwned<PenNative> {
public:
    GpPen() = default;
    GpPen(GpPen&&) noexcept = default;

    bool DeletePen();
    bool CreatePen1(Argb colour, float width = 1.0f, Unit unit = UnitWorld);
    bool CreatePen2(const GpBrush& brush, float width = 1.0f, Unit unit = UnitWorld);
    bool ClonePen(GpPen& clone) const;
    float GetPenWidth() const;
    bool SetPenWidth(float width);
    Argb GetPenColor() const;
    bool SetPenColor(Argb colour);
};

}  // namespace novel::gdiplus
