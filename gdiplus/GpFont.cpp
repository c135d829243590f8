#include "gdiplus/GpFont.h"

#include <QFontMetricsF>

#include "gdiplus/Native.h"

namespace novel::gdiplus {

GpFont::~GpFont() { delete Native(); }

bool GpFont::DeleteFont() {
    if (Native() == nullptr) return false;
    delete Native();
    SetNative(nullptr);
    return Report(Ok);
}

bool GpFont::CreateFont(const GpFontFamily& family, float emSize, std::int32_t style, Unit unit) {
    delete Native();  // a create replaces what the wrapper held
    SetNative(nullptr);
    if (family.Native() == nullptr || !(emSize > 0) || unit < UnitWorld || unit > UnitMillimeter ||
        unit == UnitDisplay) {
        SetNative(nullptr);
        return Report(InvalidParameter);
    }
    SetNative(new FontNative{family.Native()->family, emSize, style, unit});
    return Report(Ok);
}

bool GpFont::CreateFontByName(std::string_view familyName, float emSize, std::int32_t style, Unit unit) {
    GpFontFamily family;
    if (!family.CreateFontFamilyFromName(familyName)) {
        SetNative(nullptr);
        return false;
    }
    return CreateFont(family, emSize, style, unit);
}

bool GpFont::CloneFont(GpFont& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    clone.DeleteFont();
    clone.SetNative(new FontNative(*Native()));
    return Report(Ok);
}

bool GpFont::GetFamily(GpFontFamily& family) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    family.DeleteFontFamily();
    family.SetNative(new FontFamilyNative{Native()->family});
    return Report(Ok);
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
    return static_cast<float>(QFontMetricsF(MakeQFont(*Native())).lineSpacing());
}

}  // namespace novel::gdiplus
