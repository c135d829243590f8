#pragma once

#include <cstdint>
#include <string_view>

#include "gdiplus/GpOwned.h"
#include "gdiplus/GpTypes.h"
#include "runtime/core/Text.h"

namespace novel::gdiplus {

class GpFontCollection;

// A font family. Names are GBK texts; the system's well-known CJK names
// resolve to installed stand-ins (FontResolver.h). A name no installed family
// has fails with FontFamilyNotFound.
class GpFontFamily : public GpOwned<FontFamilyNative> {
public:
    GpFontFamily() = default;
    GpFontFamily(GpFontFamily&&) noexcept = default;

    bool DeleteFontFamily();
    bool CreateFontFamilyFromName(std::string_view name);
    // The collection, when given, must hold the family.
    bool CreateFontFamilyFromName(std::string_view name, const GpFontCollection& collection);
    bool GetGenericFontFamilySansSerif();
    bool GetGenericFontFamilySerif();
    bool GetGenericFontFamilyMonospace();
    bool CloneFontFamily(GpFontFamily& clone) const;
    // The family's name in GBK; empty when there is none.
    Text GetFamilyName() const;
    bool IsStyleAvailable(std::int32_t style) const;
};

}  // namespace novel::gdiplus
