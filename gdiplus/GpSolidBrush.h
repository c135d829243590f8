/*
 * A brush of one colour; its get and set calls fail on a brush of any other type.
 */
#pragma once

#include "gdiplus/GpBrush.h"

namespace novel::gdiplus {

class GpSolidBrush : public GpBrush {
public:
    GpSolidBrush() = default;
    GpSolidBrush(GpSolidBrush&&) noexcept = default;

    bool CreateSolidFill(Argb colour);
    bool SetSolidFillColor(Argb colour);
    Argb GetSolidFillColor() const;
};

}  // namespace novel::gdiplus
