/*
 * Wraps a StringFormatNative of flags, horizontal alignment and line alignment that LayOutText
 * reads when placing text. New formats start near-aligned both ways, and clones copy all three
 * fields. Each setter and getter needs a created format and leaves its result in LastStatus.
 */
#include "gdiplus/GpStringFormat.h"

#include "gdiplus/Native.h"

namespace novel::gdiplus {

bool GpStringFormat::DeleteStringFormat() { return Drop(); }

bool GpStringFormat::CreateStringFormat(std::int32_t flags) {
    // Flag bits are stored unchecked, so creation always succeeds and replaces any format held
    // before.
    Replace(new StringFormatNative{flags, StringAlignmentNear, StringAlignmentNear});
    return Report(Ok);
}

bool GpStringFormat::CloneStringFormat(GpStringFormat& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    if (&clone == this) return Report(Ok);
    clone.Replace(new StringFormatNative(*Native()));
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
    // Accepts only Near, Center and Far (0 to 2); any other number cast to StringAlignment fails
    // with InvalidParameter and leaves the format unchanged.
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
