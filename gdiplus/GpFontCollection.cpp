/*
 * Installed-font collection. NewInstalledFontCollection copies QFontDatabase's family list into
 * the native. The count, list and Contains queries read that copy, so families installed later are
 * seen only by a new collection.
 */
#include "gdiplus/GpFontCollection.h"

#include <QFontDatabase>
#include <algorithm>

#include "gdiplus/Native.h"

namespace novel::gdiplus {

bool GpFontCollection::NewInstalledFontCollection() {
    if (!FontsReady()) return Report(GdiplusNotInitialized);
    return Adopt(new FontCollectionNative{QFontDatabase::families()}, Ok);
}

bool GpFontCollection::DeleteFontCollection() { return Drop(); }

std::int32_t GpFontCollection::GetFontCollectionFamilyCount() const {
    if (Native() == nullptr) {
        Report(InvalidParameter);
        return 0;
    }
    Report(Ok);
    return static_cast<std::int32_t>(Native()->families.size());
}

std::int32_t GpFontCollection::GetFontCollectionFamilyList(std::int32_t count,
                                                           std::vector<GpFontFamily>& families) const {
    if (count < 1 || Native() == nullptr) {
        Report(InvalidParameter);
        return 0;
    }
    families.clear();
    // The vector is rebuilt to exactly `count` wrappers, and only the first `found` get a family.
    // Example: count 5 with 3 families gives 5 wrappers, the last 2 empty, and returns 3.
    families.resize(static_cast<std::size_t>(count));
    const auto found = std::min<std::int32_t>(count, static_cast<std::int32_t>(Native()->families.size()));
    for (std::int32_t i = 0; i < found; ++i) {
        families[static_cast<std::size_t>(i)].Adopt(new FontFamilyNative{Native()->families[i]}, Ok);
    }
    Report(Ok);
    return found;
}

bool GpFontCollection::Contains(const QString& family) const {
    // Names match regardless of letter case.
    return Native() != nullptr && Native()->families.contains(family, Qt::CaseInsensitive);
}

}  // namespace novel::gdiplus
