/*
 * Font wrapper whose FontNative holds the family name, em size, style bits and unit. Fonts are
 * made from a GpFontFamily or, through a short-lived family, from a GBK name. The getters report
 * InvalidParameter and return zero-like values on an empty wrapper, and height comes from Qt
 * metrics of the QFont that MakeQFont builds.
 */
#include "gdiplus/GpFont.h"

#include <QFontMetricsF>

#include "gdiplus/Native.h"

namespace novel::gdiplus {

bool GpFont::DeleteFont() { return Drop(); }

bool GpFont::CreateFont(const GpFontFamily& family, float emSize, std::int32_t style, Unit unit) {
    Replace(nullptr);  // a create replaces what the wrapper held
    // Units from UnitWorld to UnitMillimeter are accepted except UnitDisplay; !(emSize > 0) also
    // rejects NaN.
    if (family.Native() == nullptr || !(emSize > 0) || unit < UnitWorld || unit > UnitMillimeter ||
        unit == UnitDisplay) {
        return Report(InvalidParameter);
    }
    return Adopt(new FontNative{family.Native()->family, emSize, style, unit}, Ok);
}

bool GpFont::CreateFontByName(std::string_view familyName, float emSize, std::int32_t style, Unit unit) {
    GpFontFamily family;
    if (!family.CreateFontFamilyFromName(familyName)) {
        // A failed lookup still empties this wrapper, as CreateFont would.
        Replace(nullptr);
        return false;
    }
    return CreateFont(family, emSize, style, unit);
}

bool GpFont::CloneFont(GpFont& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    return clone.Adopt(new FontNative(*Native()), Ok);
}

bool GpFont::GetFamily(GpFontFamily& family) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    return family.Adopt(new FontFamilyNative{Native()->family}, Ok);
}

std::int32_t GpFont::GetFontStyle() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? Native()->style : 0;
}

float GpFont::GetFontSize() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? Native()->emSize : 0.0f;
}

Unit GpFont::GetFontUnit() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? Native()->unit : UnitWorld;
}

float GpFont::GetFontHeight(const GpGraphics*) const {
    if (Native() == nullptr) {
        Report(InvalidParameter);
        return 0.0f;
    }
    if (!FontsReady()) {
        Report(GdiplusNotInitialized);
        return 0.0f;
    }
    Report(Ok);
    // The graphics argument is not used; the result is Qt's line spacing for the font as MakeQFont
    // builds it.
    return static_cast<float>(QFontMetricsF(MakeQFont(*Native())).lineSpacing());
}

}  // namespace novel::gdiplus
