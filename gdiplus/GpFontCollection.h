#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "gdiplus/GpFontFamily.h"
#include "gdiplus/GpOwned.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

// The collection of installed font families.
class GpFontCollection : public GpOwned<FontCollectionNative> {
public:
    GpFontCollection() = default;
    GpFontCollection(GpFontCollection&&) noexcept = default;

    bool NewInstalledFontCollection();
    bool DeleteFontCollection();
    std::int32_t GetFontCollectionFamilyCount() const;
    // Fills `families` with `count` wrappers, the first ones holding the
    // families found; returns how many were found. A count below 1 sets
    // InvalidParameter and returns 0.
    std::int32_t GetFontCollectionFamilyList(std::int32_t count, std::vector<GpFontFamily>& families) const;

    bool Contains(const QString& family) const;
};

}  // namespace novel::gdiplus
