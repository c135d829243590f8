#pragma once

#include <cstdint>

#include "gdiplus/GpOwned.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

// How text is placed in its layout rectangle. Without one, text is left and
// top aligned and wraps at the rectangle's width.
class GpStringFormat : public GpOwned<StringFormatNative> {
public:
    GpStringFormat() = default;
    GpStringFormat(GpStringFormat&&) noexcept = default;

    bool DeleteStringFormat();
    bool CreateStringFormat(std::int32_t flags = 0);
    bool CloneStringFormat(GpStringFormat& clone) const;
    bool SetStringFormatFlags(std::int32_t flags);
    std::int32_t GetStringFormatFlags() const;
    bool SetStringFormatAlign(StringAlignment align);
    StringAlignment GetStringFormatAlign() const;
    bool SetStringFormatLineAlign(StringAlignment align);
    StringAlignment GetStringFormatLineAlign() const;
};

}  // namespace novel::gdiplus
