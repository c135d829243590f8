#pragma once

#include <cstdint>
#include <string_view>

#include "gdiplus/GpFontFamily.h"
#include "gdiplus/GpOwned.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

class GpGraphics;

// A font: family, em size in a unit, FontStyle bits.
class GpFont : public GpOwned<FontNative> {
public:
    GpFont() = default;
    GpFont(GpFont&&) noexcept = default;

    bool DeleteFont();
    bool CreateFont(const GpFontFamily& family, float emSize, std::int32_t style = FontStyleRegular,
                    Unit unit = UnitPoint);
    // A temporary family made from the (GBK) name, the font made from it, the
    // family deleted again.
    bool CreateFontByName(std::string_view familyName, float emSize, std::int32_t style = FontStyleRegular,
                          Unit unit = UnitPoint);
    bool CloneFont(GpFont& clone) const;
    bool GetFamily(GpFontFamily& family) const;
    std::int32_t GetFontStyle() const;
    float GetFontSize() const;
    Unit GetFontUnit() const;
    // Line spacing in pixels.
    float GetFontHeight(const GpGraphics* graphics = nullptr) const;
};

}  // namespace novel::gdiplus
