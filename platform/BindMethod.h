#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

// Plain callback addresses for methods of objects.
//
// The system calls back through plain function addresses (a window
// procedure, a timer routine, a container's mouse routine), but the skin's
// handlers are methods of objects. BindMethod makes a real callable entry
// point for one method of one object: calling it with N machine words calls
// the method with those words, in order, and hands back its result.
//
// Each bindable class declares its method table: a static array of
// MethodSlot in a fixed order, where position n (1-based) is method n. The
// class names the positions in an enum, and the compiler checks the table
// against the names with SlotHolds:
//
//     enum Slot : int { kRelease = 1, kCopy, kHandleMessage };
//     constexpr platform::MethodSlot kMethods[] = {
//         nullptr,
//         nullptr,
//         platform::MethodOf<SkinWindow, &SkinWindow::HandleMessage>,
//     };
//     static_assert(platform::SlotHolds(kMethods, SkinWindow::kHandleMessage,
//                                       platform::MethodOf<SkinWindow, &SkinWindow::HandleMessage>));
//     std::span<const platform::MethodSlot> SkinWindow::Methods() { return kMethods; }
//
//     wndProcEntry = platform::BindMethod(this, kHandleMessage, 4);
//
// Calling convention on x86-64 System V: arguments arrive in registers and,
// past the sixth, on the stack; the caller always removes its own stack
// arguments, so `callerCleans` is accepted for the sake of the callers'
// shape and has no effect. The entry is ordinary compiled code (a libffi
// closure), so the caller's callee-saved registers are preserved by the
// ABI. Floating point: the entry saves the caller's environment (the x87
// control word and MXCSR with their rounding and exception masks), runs the
// method in the default environment (what a freshly initialised unit has:
// round to nearest, all exceptions masked) and restores the caller's
// environment before it returns.
//
// Entries are never released: they live until the process ends, owned by a
// registry that is itself never destroyed, so they stay callable from any
// object that is torn down at exit.
namespace novel::platform {

using CodeAddress = std::intptr_t;  // 0 = none
using MethodSlot = std::intptr_t (*)(void* self, std::span<const std::intptr_t> args);

// Largest argument count: argumentCount x 4 may not exceed 512 bytes.
inline constexpr int kMaxBoundArguments = 128;

// Entry for method `methodNumber` (1-based) of `methodTable`, bound to
// `object`, taking `argumentCount` machine words. 0 when the position is
// outside the table, its slot is null, or the count is negative or above
// kMaxBoundArguments. Two calls give two distinct entries.
CodeAddress BindMethod(void* object, std::span<const MethodSlot> methodTable, int methodNumber,
                       int argumentCount, bool callerCleans = false);

// The same for an object whose class provides `static std::span<const
// MethodSlot> Methods()`.
template <class T>
CodeAddress BindMethod(T* object, int methodNumber, int argumentCount, bool callerCleans = false) {
    return BindMethod(static_cast<void*>(object), T::Methods(), methodNumber, argumentCount, callerCleans);
}

namespace detail {

template <class>
using Word = std::intptr_t;

template <class T>
T FromWord(std::intptr_t word) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(word);
    } else if constexpr (std::is_same_v<T, bool>) {
        return word != 0;
    } else {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>,
                      "bound methods take machine words: integers, enums or pointers");
        return static_cast<T>(word);
    }
}

template <class T>
std::intptr_t ToWord(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<std::intptr_t>(value);
    } else {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>,
                      "bound methods return machine words: integers, enums or pointers");
        return static_cast<std::intptr_t>(value);
    }
}

template <class M>
struct MethodTraits;
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) noexcept> : MethodTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) const noexcept> : MethodTraits<R (C::*)(A...)> {};

template <class T, auto Method, class... A, std::size_t... I>
std::intptr_t Invoke(T* self, std::span<const std::intptr_t> args, std::index_sequence<I...>) {
    // A caller that passes fewer words than the method takes gets zeros for
    // the rest instead of reading past the argument block.
    auto word = [&](std::size_t i) -> std::intptr_t { return i < args.size() ? args[i] : 0; };
    using R = typename MethodTraits<decltype(Method)>::Result;
    if constexpr (std::is_void_v<R>) {
        (self->*Method)(FromWord<A>(word(I))...);
        return 0;
    } else {
        return ToWord<R>((self->*Method)(FromWord<A>(word(I))...));
    }
}

template <class T, auto Method, class Tuple>
struct Caller;
template <class T, auto Method, class... A>
struct Caller<T, Method, std::tuple<A...>> {
    static std::intptr_t Call(void* self, std::span<const std::intptr_t> args) {
        return Invoke<T, Method, A...>(static_cast<T*>(self), args, std::index_sequence_for<A...>{});
    }
};

}  // namespace detail

// The table slot for `Method` called on an object of class T (T may inherit
// the method). Arguments and result convert to and from machine words.
template <class T, auto Method>
inline constexpr MethodSlot MethodOf =
    &detail::Caller<T, Method, typename detail::MethodTraits<decltype(Method)>::Args>::Call;

// True when position `position` (1-based) of `table` holds `slot`; for the
// compile-time checks of a table against its slot names.
template <std::size_t N>
constexpr bool SlotHolds(const MethodSlot (&table)[N], int position, MethodSlot slot) {
    return position >= 1 && static_cast<std::size_t>(position) <= N && table[position - 1] == slot;
}

// Calls an entry (or any routine of that shape) with machine words.
template <class... Args>
std::intptr_t CallEntry(CodeAddress entry, Args... args) {
    using Fn = std::intptr_t (*)(detail::Word<Args>...);
    return reinterpret_cast<Fn>(entry)(detail::ToWord(args)...);
}

}  // namespace novel::platform
