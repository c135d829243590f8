/*
 * Stores one raw handle, notifies derived classes on each change, and wraps malloc and free.
 */
#include "gdiplus/GpObject.h"

#include <cstdlib>
#include <utility>

namespace novel::gdiplus {

// Takes the handle and leaves the source null; OnNativeChanged is not called here.
GpObject::GpObject(GpObject&& other) noexcept : native_(std::exchange(other.native_, nullptr)) {}

void GpObject::SetNative(void* handle) {
    native_ = handle;
    OnNativeChanged(handle);
}

void* GpObject::Alloc(std::size_t size) { return std::malloc(size); }

void GpObject::Free(void* pointer) { std::free(pointer); }

}  // namespace novel::gdiplus
