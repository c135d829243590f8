#include "gdiplus/GpBrush.h"

#include "gdiplus/Native.h"

namespace novel::gdiplus {

GpBrush::~GpBrush() { delete Native(); }

bool GpBrush::Adopt(BrushNative* native, Status status) {
    delete Native();
    SetNative(native);
    return Report(status);
}

bool GpBrush::DeleteBrush() {
    if (Native() == nullptr) return false;
    delete Native();
    SetNative(nullptr);
    return Report(Ok);
}

bool GpBrush::CloneBrush(GpBrush& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    if (&clone == this) return Report(Ok);
    return clone.Adopt(new BrushNative(*Native()), Ok);
}

BrushType GpBrush::GetBrushType() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? Native()->type : BrushTypeSolidColor;
}

}  // namespace novel::gdiplus
