#pragma once

#include "gdiplus/GpOwned.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

// How colours of a picture are changed while it is drawn: a colour matrix.
class GpImageAttributes : public GpOwned<ImageAttributesNative> {
public:
    GpImageAttributes() = default;
    GpImageAttributes(GpImageAttributes&&) noexcept = default;

    bool DisposeImageAttributes();
    bool CreateImageAttributes();
    bool CloneImageAttributes(GpImageAttributes& clone) const;
    bool ResetImageAttributes();
    // The three shapes of the matrix setter: colour matrix only, with a grey
    // matrix (kept for the call's shape; grey pixels use the colour matrix),
    // and clearing the matrix.
    bool SetImageAttributesColorMatrix(const ColorMatrix& colour);
    bool SetImageAttributesColorMatrix(const ColorMatrix& colour, const ColorMatrix& grey,
                                       std::int32_t flags);
    bool ClearImageAttributesColorMatrix();
};

}  // namespace novel::gdiplus
