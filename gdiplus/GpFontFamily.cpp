#include "gdiplus/GpFontFamily.h"

#include <QFontDatabase>

#include "gdiplus/FontResolver.h"
#include "gdiplus/GpFontCollection.h"
#include "gdiplus/Native.h"
#include "runtime/core/Gbk.h"

namespace novel::gdiplus {
namespace {

Status FindFamily(const QString& name, FontFamilyNative*& out) {
    out = nullptr;
    // Without FontsReady no lookup is tried and out stays null.
    if (!FontsReady()) return GdiplusNotInitialized;
    const QString family = ResolveFontFamily(name);
    if (family.isEmpty()) return FontFamilyNotFound;
    out = new FontFamilyNative{family};
    return Ok;
}

Status Generic(QFontDatabase::SystemFont which, FontFamilyNative*& out) {
    out = nullptr;
    if (!FontsReady()) return GdiplusNotInitialized;
    const QString family = QFontDatabase::systemFont(which).family();
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive)) return FontFamilyNotFound;
    out = new FontFamilyNative{family};
    return Ok;
}

}  // namespace

bool GpFontFamily::DeleteFontFamily() { return Drop(); }

bool GpFontFamily::CreateFontFamilyFromName(std::string_view name) {
    FontFamilyNative* native = nullptr;
    const Status s = FindFamily(FromGbk(name), native);
    return Adopt(native, s);
}

bool GpFontFamily::CreateFontFamilyFromName(std::string_view name, const GpFontCollection& collection) {
    FontFamilyNative* native = nullptr;
    Status s = FindFamily(FromGbk(name), native);
    if (s == Ok && !collection.Contains(native->family)) {
        DeleteNative(native);
        native = nullptr;
        s = FontFamilyNotFound;
    }
    return Adopt(native, s);
}

bool GpFontFamily::GetGenericFontFamilySansSerif() {
    FontFamilyNative* native = nullptr;
    const Status s = FindFamily(QStringLiteral("微软雅黑"), native);
    return Adopt(native, s);
}

bool GpFontFamily::GetGenericFontFamilySerif() {
    FontFamilyNative* native = nullptr;
    const Status s = FindFamily(QStringLiteral("宋体"), native);
    return Adopt(native, s);
}

bool GpFontFamily::GetGenericFontFamilyMonospace() {
    FontFamilyNative* native = nullptr;
    const Status s = Generic(QFontDatabase::FixedFont, native);
    return Adopt(native, s);
}

bool GpFontFamily::CloneFontFamily(GpFontFamily& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    clone.DeleteFontFamily();
    return clone.Adopt(new FontFamilyNative(*Native()), Ok);
}

Text GpFontFamily::GetFamilyName() const {
    if (Native() == nullptr) {
        Report(InvalidParameter);
        return {};
    }
    Report(Ok);
    // toStdString yields UTF-8, which is converted back to GBK for callers.
    return Utf8ToGbk(Native()->family.toStdString());
}

bool GpFontFamily::IsStyleAvailable(std::int32_t style) const {
    // Bold and italic are synthesised when a family lacks them.
    Report(Native() == nullptr ? InvalidParameter : Ok);
    // Any style gives true whenever a family is held; only an empty wrapper gives false.
    return Native() != nullptr;
}

}  // namespace novel::gdiplus
