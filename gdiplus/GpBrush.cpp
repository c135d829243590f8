/*
 * Brush wrapper operations over a BrushNative record: deletion, copying and type lookup, each
 * reporting a Status.
 */
#include "gdiplus/GpBrush.h"

#include "gdiplus/Native.h"

namespace novel::gdiplus {

bool GpBrush::DeleteBrush() { return Drop(); }

bool GpBrush::CloneBrush(GpBrush& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    // Cloning into itself succeeds without copying.
    if (&clone == this) return Report(Ok);
    return clone.Adopt(new BrushNative(*Native()), Ok);
}

BrushType GpBrush::GetBrushType() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? Native()->type : BrushTypeSolidColor;
}

}  // namespace novel::gdiplus
