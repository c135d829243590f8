/*
 * Tests BindMethod, which takes an object, a position in that class's MethodSlot table and a count
 * of word-sized arguments, and returns a CodeAddress that plain callers can invoke like a free
 * function. The address is 0 when the request is refused. Probe lists its methods in a static
 * table, with position 1 left empty. Each method's result shows whether arguments arrived in
 * order, whether stack-passed ones arrived, whether window-procedure values kept their full width,
 * and which floating-point rounding mode was in force. The entries are called through CallEntry,
 * through libffi and through the window layer's SendMessage.
 */
#include <ffi.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/BindMethod.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"

namespace novel::platform {
namespace {

// Probe's fields are public so the tests can read what each method recorded after a call through
// an entry.
class Probe {
public:
    explicit Probe(std::intptr_t tag) : tag_(tag) {}

    // Digits in call order, so a swapped pair shows.
    std::intptr_t Digits(int a, int b, int c) { return tag_ * 1000 + a * 100 + b * 10 + c; }
    // Bound with one argument: the value passed to the entry lands in remembered_.
    void Remember(std::intptr_t value) { remembered_ = value; }
    // Eight 64-bit words. Each is weighted by its position, so an argument that lands in the wrong
    // place changes the sum.
    std::intptr_t SumAll(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, std::int64_t e,
                         std::int64_t f, std::int64_t g, std::int64_t h) {
        // Weighted, so arguments passed on the stack in the wrong order show.
        return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h;
    }
    // Records all four values and returns a fixed value. The test compares that value with what
    // SendMessage hands back.
    LRESULT Procedure(HWND window, MSGID message, WPARAM wParam, LPARAM lParam) {
        seenWindow_ = window;
        seenMessage_ = message;
        seenW_ = wParam;
        seenL_ = lParam;
        return 0x5A5A;
    }
    // Reports the rounding mode that is in force while the method runs, not the mode the caller
    // had set.
    int Rounding() const noexcept { return std::fegetround(); }
    // Only the first argument is read. This lets a call with the maximum argument count be checked
    // by a single value.
    std::intptr_t WordCount(std::intptr_t last) { return last; }

    // Positions passed to BindMethod count from 1, so position n is kMethods[n - 1]. Position 1 is
    // the nullptr slot.
    static std::span<const MethodSlot> Methods() {
        static constexpr MethodSlot kMethods[] = {
            nullptr,                             // 1: no method here
            MethodOf<Probe, &Probe::Digits>,     // 2
            MethodOf<Probe, &Probe::Remember>,   // 3
            MethodOf<Probe, &Probe::SumAll>,     // 4
            MethodOf<Probe, &Probe::Procedure>,  // 5
            MethodOf<Probe, &Probe::Rounding>,   // 6
            MethodOf<Probe, &Probe::WordCount>,  // 7
        };
        return kMethods;
    }

    // Becomes the thousands digit of Digits' result, which tells apart entries bound to different
    // objects.
    std::intptr_t tag_;
    std::intptr_t remembered_ = 0;
    HWND seenWindow_ = nullptr;
    MSGID seenMessage_ = 0;
    WPARAM seenW_ = 0;
    LPARAM seenL_ = 0;
};

TEST(BindMethod, EntryCallsTheNumberedMethodWithItsArgumentsInOrder) {
    Probe probe(7);
    const CodeAddress digits = BindMethod(&probe, 2, 3);
    ASSERT_NE(digits, 0);
    // Tag 7 and arguments 1, 2, 3 give 7000 + 100 + 20 + 3 = 7123. The reversed call gives 7321.
    EXPECT_EQ(CallEntry(digits, 1, 2, 3), 7123);
    EXPECT_EQ(CallEntry(digits, 3, 2, 1), 7321);

    const CodeAddress remember = BindMethod(&probe, 3, 1);
    ASSERT_NE(remember, 0);
    CallEntry(remember, -42);
    EXPECT_EQ(probe.remembered_, -42);

    // Eight words: the last two travel on the stack.
    const CodeAddress sum = BindMethod(&probe, 4, 8);
    ASSERT_NE(sum, 0);
    // The weighted sum is 87,654,321. Each argument's weight sets one distinct digit, so a swap
    // between any two arguments changes the result.
    EXPECT_EQ(CallEntry(sum, 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000),
              1 + 20 + 300 + 4000 + 50000 + 600000 + 7000000 + 80000000);
}

TEST(BindMethod, NoEntryForEmptySlotsPositionsOutsideTheTableOrBadCounts) {
    Probe probe(1);
    struct Case {
        int method;
        int arguments;
    };
    const Case cases[] = {
        {1, 3},    // the slot is empty
        {0, 3},    // positions start at 1
        {-1, 3},   // negative position
        {8, 1},    // past the table
        {2, -1},   // negative argument count
        {2, 129},  // 129 x 4 is above 512
    };
    // Each case is refused with 0, whether the position is empty, out of range or the count is
    // invalid.
    for (const Case& c : cases)
        EXPECT_EQ(BindMethod(&probe, c.method, c.arguments), 0) << c.method << ", " << c.arguments;
    // A count of 0 is accepted even though Digits has three parameters. This entry is only
    // created, never called.
    EXPECT_NE(BindMethod(&probe, 2, 0), 0);
    // The largest accepted count, kMaxBoundArguments, is bound to WordCount. The next test calls
    // it with that many arguments.
    EXPECT_NE(BindMethod(&probe, 7, kMaxBoundArguments), 0);
}

TEST(BindMethod, LargestArgumentCountReachesTheMethod) {
    // 128 words called through libffi as a real caller would.
    Probe probe(0);
    const CodeAddress entry = BindMethod(&probe, 7, kMaxBoundArguments);
    ASSERT_NE(entry, 0);
    // Every argument and the return value are described as signed 64-bit words, matching the
    // intptr_t parameters on the targeted platform.
    std::vector<ffi_type*> types(kMaxBoundArguments, &ffi_type_sint64);
    ffi_cif cif;
    ASSERT_EQ(ffi_prep_cif(&cif, FFI_DEFAULT_ABI, kMaxBoundArguments, &ffi_type_sint64, types.data()),
              FFI_OK);
    std::vector<std::int64_t> words(kMaxBoundArguments);
    // Fills the words with 1000, 1001, and so on up to 1000 + kMaxBoundArguments - 1. WordCount
    // should therefore return the first of them, 1000.
    std::iota(words.begin(), words.end(), 1000);
    std::vector<void*> pointers;
    for (auto& word : words) pointers.push_back(&word);
    ffi_sarg result = 0;
    // libffi wants a pointer to a function taking nothing, so the entry address is cast to that
    // type. The real signature comes from cif.
    ffi_call(&cif, reinterpret_cast<void (*)()>(entry), &result, pointers.data());
    // WordCount reads only its first argument.
    EXPECT_EQ(result, 1000);
}

TEST(BindMethod, TwoRequestsGiveTwoDistinctEntriesThatBothWork) {
    Probe first(1);
    Probe second(2);
    const CodeAddress a = BindMethod(&first, 2, 3);
    // A second request for the same object, method and count still yields its own address. The
    // extra true argument does not change what the entry calls.
    const CodeAddress b = BindMethod(&first, 2, 3, true);
    const CodeAddress c = BindMethod(&second, 2, 3);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(CallEntry(a, 4, 5, 6), 1456);
    EXPECT_EQ(CallEntry(b, 4, 5, 6), 1456);
    // Each entry reaches the object it was bound to: tag 1 gives 1456 and tag 2 gives 2456.
    EXPECT_EQ(CallEntry(c, 4, 5, 6), 2456);
}

TEST(BindMethod, EntryServesAsWindowProcedure) {
    Probe probe(0);
    const CodeAddress entry = BindMethod(&probe, 5, 4);
    ASSERT_NE(entry, 0);
    PlatformWindow window;
    // The bound entry replaces the window's procedure, so SendMessage calls Probe::Procedure
    // through it.
    SetWindowProc(&window, reinterpret_cast<WNDPROC>(entry));
    // wParam has 48 bits set and lParam is negative. Both must reach the method unchanged in width
    // and in sign.
    EXPECT_EQ(SendMessage(&window, WM_USER + 1, 0xFFFF'FFFF'FFFFull, -5), 0x5A5A);
    EXPECT_EQ(probe.seenWindow_, &window);
    EXPECT_EQ(probe.seenMessage_, WM_USER + 1);
    EXPECT_EQ(probe.seenW_, 0xFFFF'FFFF'FFFFull);
    EXPECT_EQ(probe.seenL_, -5);
}

TEST(BindMethod, MethodRunsInTheDefaultFloatingPointEnvironment) {
    Probe probe(0);
    const CodeAddress entry = BindMethod(&probe, 6, 0);
    ASSERT_NE(entry, 0);
    const int saved = std::fegetround();
    // The caller switches to upward rounding right before the call, so the check shows whether the
    // entry itself sets the mode.
    std::fesetround(FE_UPWARD);
    const std::intptr_t inside = CallEntry(entry);
    const int after = std::fegetround();
    // The saved mode is restored before the checks, so a failed expectation cannot leave upward
    // rounding for later tests.
    std::fesetround(saved);
    // Inside the method the mode is round-to-nearest, and after the call the caller's upward mode
    // is back.
    EXPECT_EQ(inside, FE_TONEAREST);
    EXPECT_EQ(after, FE_UPWARD);
}

}  // namespace
}  // namespace novel::platform
