#include "platform/BindMethod.h"

#include <ffi.h>

#include <array>
#include <cfenv>
#include <memory>
#include <mutex>
#include <vector>

namespace novel::platform {
namespace {

// One bound entry: the libffi closure and everything its handler reads.
struct Entry {
    void* object = nullptr;
    MethodSlot slot = nullptr;
    int argumentCount = 0;
    std::vector<ffi_type*> argumentTypes;
    ffi_cif cif{};
    ffi_closure* closure = nullptr;
    void* code = nullptr;
};

// Owns every entry for the whole run. Created on first use and deliberately
// never destroyed: objects released during exit may still call their
// entries, and the entries stay reachable, so leak checkers stay quiet.
struct EntryRegistry {
    std::mutex mutex;
    std::vector<std::unique_ptr<Entry>> entries;
};

EntryRegistry& Registry() {
    static EntryRegistry* registry = new EntryRegistry;
    return *registry;
}

void CallBoundMethod(ffi_cif*, void* result, void** args, void* userData) {
    const auto& entry = *static_cast<const Entry*>(userData);
    std::array<std::intptr_t, kMaxBoundArguments> words{};
    for (int i = 0; i < entry.argumentCount; ++i) words[i] = *static_cast<std::intptr_t*>(args[i]);

    // The method runs in the default floating-point environment; the
    // caller gets its own control words back whatever the method did.
    std::fenv_t callerEnvironment;
    std::fegetenv(&callerEnvironment);
    std::fesetenv(FE_DFL_ENV);
    const std::intptr_t value =
        entry.slot(entry.object, std::span<const std::intptr_t>(words.data(), entry.argumentCount));
    std::fesetenv(&callerEnvironment);

    *static_cast<ffi_sarg*>(result) = value;
}

}  // namespace

CodeAddress BindMethod(void* object, std::span<const MethodSlot> methodTable, int methodNumber,
                       int argumentCount, bool /*callerCleans: the caller always cleans here*/) {
    if (methodNumber < 1 || static_cast<std::size_t>(methodNumber) > methodTable.size()) return 0;
    const MethodSlot slot = methodTable[methodNumber - 1];
    if (slot == nullptr) return 0;
    if (argumentCount < 0 || argumentCount > kMaxBoundArguments) return 0;

    auto entry = std::make_unique<Entry>();
    entry->object = object;
    entry->slot = slot;
    entry->argumentCount = argumentCount;
    entry->argumentTypes.assign(static_cast<std::size_t>(argumentCount), &ffi_type_sint64);
    static_assert(sizeof(std::intptr_t) == 8 && sizeof(ffi_sarg) == 8, "entries pass 64-bit words");

    if (ffi_prep_cif(&entry->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(argumentCount), &ffi_type_sint64,
                     entry->argumentTypes.data()) != FFI_OK)
        return 0;
    entry->closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &entry->code));
    if (entry->closure == nullptr) return 0;
    if (ffi_prep_closure_loc(entry->closure, &entry->cif, &CallBoundMethod, entry.get(), entry->code) !=
        FFI_OK) {
        ffi_closure_free(entry->closure);
        return 0;
    }

    const auto address = reinterpret_cast<CodeAddress>(entry->code);
    EntryRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.entries.push_back(std::move(entry));
    return address;
}

}  // namespace novel::platform
