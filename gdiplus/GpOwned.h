#pragma once

#include "gdiplus/GpObject.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

// The one place each kind of native object is deleted (Native.cpp, where
// the types are complete).
void DeleteNative(ImageNative* native);
void DeleteNative(GraphicsNative* native);
void DeleteNative(PenNative* native);
void DeleteNative(BrushNative* native);
void DeleteNative(FontFamilyNative* native);
void DeleteNative(FontNative* native);
void DeleteNative(FontCollectionNative* native);
void DeleteNative(PathNative* native);
void DeleteNative(ImageAttributesNative* native);
void DeleteNative(StringFormatNative* native);

// A wrapper that owns one native object of type `T`. Every create, clone,
// dispose and hand-over path goes through Adopt, Replace, Drop or Release,
// so the object is deleted in exactly one place and never twice; the
// destructor deletes what is still held.
template <typename T>
class GpOwned : public GpObject {
public:
    GpOwned() = default;
    ~GpOwned() override { DeleteNative(Native()); }
    GpOwned(GpOwned&&) noexcept = default;

    T* Native() const { return static_cast<T*>(GetNative()); }

    // Holds `native` from now on (null for none), deleting what was held.
    void Replace(T* native) {
        T* old = Native();
        if (old == native) return;
        SetNative(native);
        DeleteNative(old);
    }
    // Replace, then leave `status` in LastStatus: true when it is Ok.
    bool Adopt(T* native, Status status) {
        Replace(native);
        return Report(status);
    }
    // Deletes what is held: false, and LastStatus untouched, when nothing is.
    bool Drop() {
        if (Native() == nullptr) return false;
        Replace(nullptr);
        return Report(Ok);
    }
    // Hands the native object over to the caller, who owns it from now on.
    T* Release() {
        T* native = Native();
        SetNative(nullptr);
        return native;
    }
};

}  // namespace novel::gdiplus
