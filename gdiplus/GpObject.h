#pragma once

#include <cstddef>

namespace novel::gdiplus {

// Common base of the drawing wrappers: holds one native handle (null when
// none); GpOwned<T> (GpOwned.h) owns and deletes it. Every create, clone and dispose path ends in SetNative,
// which also tells the derived class through OnNativeChanged so it can keep its own copy. A wrapper is never
// copied: two wrappers disposing one native object would free it twice. Moving hands the handle over.
class GpObject {
public:
    GpObject() = default;
    virtual ~GpObject() = default;
    GpObject(const GpObject&) = delete;
    GpObject& operator=(const GpObject&) = delete;
    GpObject(GpObject&& other) noexcept;
    GpObject& operator=(GpObject&&) = delete;

    void* GetNative() const { return native_; }
    void SetNative(void* handle);

    // Memory from the drawing library's allocator (plain malloc here).
    static void* Alloc(std::size_t size);
    static void Free(void* pointer);

protected:
    // The class-level handle setter; derived classes that keep a copy of the
    // handle override it.
    virtual void OnNativeChanged(void* handle) {}

private:
    void* native_ = nullptr;
};

}  // namespace novel::gdiplus
