#include "gdiplus/GpStringFormat.h"

#include "gdiplus/Native.h"

namespace novel::gdiplus {

GpStringFormat::~GpStringFormat() { delete Native(); }

bool GpStringFormat::DeleteStringFormat() {
    if (Native() == nullptr) return false;
    delete Native();
    SetNative(nullptr);
    return Report(Ok);
}

bool GpStringFormat::CreateStringFormat(std::int32_t flags) {
    delete Native();
    SetNative(new StringFormatNative{flags, StringAlignmentNear, StringAlignmentNear});
    return Report(Ok);
}

bool GpStringFormat::CloneStringFormat(GpStringFormat& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    if (&clone == this) return Report(Ok);
    delete clone.Native();
    clone.SetNative(new StringFormatNative(*Native()));
    return Report(Ok);
}

bool GpStringFormat::SetStringFormatFlags(std::int32_t flags) {
    if (Native() == nullptr) return Report(InvalidParameter);
    Native()->flags = flags;
    return Report(Ok);
}

std::int32_t GpStringFormat::GetStringFormatFlags() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? Native()->flags : 0;
}

bool GpStringFormat::SetStringFormatAlign(StringAlignment align) {
    if (Native() == nullptr || align < StringAlignmentNear || align > StringAlignmentFar) {
        return Report(InvalidParameter);
    }
    Native()->align = align;
    return Report(Ok);
}

StringAlignment GpStringFormat::GetStringFormatAlign() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? Native()->align : StringAlignmentNear;
}

bool GpStringFormat::SetStringFormatLineAlign(StringAlignment align) {
    if (Native() == nullptr || align < StringAlignmentNear || align > StringAlignmentFar) {
        return Report(InvalidParameter);
    }
    Native()->lineAlign = align;
    return Report(Ok);
}

StringAlignment GpStringFormat::GetStringFormatLineAlign() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? Native()->lineAlign : StringAlignmentNear;
}

}  // namespace novel::gdiplus
