/*
 * Holds an optional colour matrix applied when a picture is drawn; Create makes an empty
 * ImageAttributesNative, the setters fill or clear the matrix, and Clone copies the whole native.
 */
#include "gdiplus/GpImageAttributes.h"

#include "gdiplus/Native.h"

namespace novel::gdiplus {

bool GpImageAttributes::DisposeImageAttributes() { return Drop(); }

bool GpImageAttributes::CreateImageAttributes() {
    Replace(new ImageAttributesNative{});
    return Report(Ok);
}

bool GpImageAttributes::CloneImageAttributes(GpImageAttributes& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    // Cloning into itself changes nothing and reports Ok.
    if (&clone == this) return Report(Ok);
    clone.Replace(new ImageAttributesNative(*Native()));
    return Report(Ok);
}

// Resetting only clears the colour matrix, and fails the same way when nothing was created.
bool GpImageAttributes::ResetImageAttributes() { return ClearImageAttributesColorMatrix(); }

bool GpImageAttributes::SetImageAttributesColorMatrix(const ColorMatrix& colour) {
    if (Native() == nullptr) return Report(InvalidParameter);
    Native()->matrix = colour;
    return Report(Ok);
}

bool GpImageAttributes::SetImageAttributesColorMatrix(const ColorMatrix& colour, const ColorMatrix&,
                                                      std::int32_t) {
    return SetImageAttributesColorMatrix(colour);
}

bool GpImageAttributes::ClearImageAttributesColorMatrix() {
    if (Native() == nullptr) return Report(InvalidParameter);
    Native()->matrix.reset();
    return Report(Ok);
}

}  // namespace novel::gdiplus
