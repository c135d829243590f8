#pragma once

#include <cstdint>

#include "gdiplus/GpObject.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

// How text is placed in its layout rectangle. Without one, text is left and
// top aligned and wraps at the rectangle's width.
class GpStringFormat : public GpObject {
public:
    GpStringFormat() = default;
    ~GpStringFormat() override;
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

    StringFormatNative* Native() const { return static_cast<StringFormatNative*>(GetNative()); }
};

}  // namespace novel::gdiplus
