/*
 * Builds the fixed method table that SkinWindow::Methods hands out. Each slot holds either a
 * direct binding made by MethodOf or a local adapter. The adapter unpacks machine words into
 * optional values, pictures or texts before calling the SkinWindow method. Adapters read a missing
 * argument word as 0, so an absent argument and a null pointer both mean omitted. The
 * static_asserts tie every entry to its SkinWindow slot constant, so reordering or dropping an
 * entry stops the build instead of sending calls to the wrong method.
 */
#include <iterator>

#include "runtime/core/Texts.h"
#include "skin/SkinWindow.h"

// The skin window's method table. Bound entries call with machine words, so
// the methods that take optional values, pictures or texts are reached
// through small adapters that take a pointer to each (null when omitted).
namespace novel::skin {
namespace {

using namespace platform;

// Entries reached through a bound entry get machine words; an optional
// value travels as a pointer to it, null when it is omitted.
template <class T>
std::optional<T> Given(std::intptr_t word) {
    // A zero word means omitted; any other word is read as the address of a T, and the value is
    // copied into the returned optional, so the caller's storage need only last for the call.
    if (word == 0) return std::nullopt;
    return *reinterpret_cast<const T*>(word);
}

std::intptr_t RecomposeSlot(void* self, std::span<const std::intptr_t> args) {
    // An empty argument list is handled like a null pointer, so Recompose receives nullopt instead
    // of the adapter reading past the span.
    static_cast<SkinWindow*>(self)->Recompose(Given<RectF>(args.empty() ? 0 : args[0]));
    return 0;
}

std::intptr_t PresentSlot(void* self, std::span<const std::intptr_t> args) {
    static_cast<SkinWindow*>(self)->Present(Given<RectF>(args.empty() ? 0 : args[0]));
    return 0;
}

// (window, icon picture*, background picture*, colour*, five int32 flags*):
// null on success, otherwise the message as a zero-terminated GBK text.
std::intptr_t AttachWindowSlot(void* self, std::span<const std::intptr_t> args) {
    // Words past the end of args read as 0, so a caller passing fewer than nine words leaves the
    // trailing options unset.
    auto word = [&](std::size_t i) -> std::intptr_t { return i < args.size() ? args[i] : 0; };
    // Each flag is an int32 behind a pointer: null leaves the option unset, 0 gives false and any
    // other value gives true, so a pointed-to 2 becomes true.
    auto flag = [&](std::size_t i) -> std::optional<bool> {
        const auto value = Given<std::int32_t>(word(i));
        return value ? std::optional<bool>(*value != 0) : std::nullopt;
    };
    // An omitted icon becomes empty Bytes, while the background picture, colour and flags stay
    // optional so AttachWindow can tell omitted from given.
    const Text result = static_cast<SkinWindow*>(self)->AttachWindow(
        reinterpret_cast<HWND>(word(0)), {.icon = Given<gdiplus::Bytes>(word(1)).value_or(gdiplus::Bytes{}),
                                          .background = Given<gdiplus::Bytes>(word(2)),
                                          .backgroundColour = Given<ColorRef>(word(3)),
                                          .showClose = flag(4),
                                          .showMaximize = flag(5),
                                          .showMinimize = flag(6),
                                          .drawFrame = flag(7),
                                          .fadeEdges = flag(8)});
    // An empty message means success and is reported as a null word.
    if (result.empty()) return 0;
    // The messages are the program's constant texts, which end in a zero byte.
    if (result == texts::kInvalidWindowHandle)
        return reinterpret_cast<std::intptr_t>(texts::kInvalidWindowHandle.data());
    // Any other non-empty message is answered with the already-created text; the returned address
    // points into a constant rather than into result, so it stays valid after result is destroyed.
    return reinterpret_cast<std::intptr_t>(texts::kWindowAlreadyCreated.data());
}

std::intptr_t SetBackgroundImageSlot(void* self, std::span<const std::intptr_t> args) {
    const auto picture = Given<gdiplus::Bytes>(args.empty() ? 0 : args[0]);
    // An omitted picture is passed as empty Bytes, and the method's result becomes the slot's
    // returned word.
    return static_cast<SkinWindow*>(self)->SetBackgroundImage(picture.value_or(gdiplus::Bytes{}));
}

std::intptr_t SetIconSlot(void* self, std::span<const std::intptr_t> args) {
    // SetIcon receives the optional itself, so it can tell an omitted icon from an empty one.
    return static_cast<SkinWindow*>(self)->SetIcon(Given<gdiplus::Bytes>(args.empty() ? 0 : args[0]));
}

std::intptr_t SetTitleSlot(void* self, std::span<const std::intptr_t> args) {
    // An omitted title is passed as an empty Text.
    return static_cast<SkinWindow*>(self)->SetTitle(Given<Text>(args.empty() ? 0 : args[0]).value_or(Text{}));
}

// The table, in the order SkinWindow::Slot names it.
constexpr MethodSlot kMethods[] = {
    nullptr,
    nullptr,
    MethodOf<SkinWindow, &SkinWindow::HandleMessage>,
    MethodOf<SkinWindow, &SkinWindow::LoadCaptionImages>,
    MethodOf<SkinWindow, &SkinWindow::LayoutCaptionButtons>,
    MethodOf<SkinWindow, &SkinWindow::ApplyRegion>,
    &RecomposeSlot,
    MethodOf<SkinWindow, &SkinWindow::RebuildLayers>,
    MethodOf<SkinWindow, &SkinWindow::DrawIconAndTitle>,
    MethodOf<SkinWindow, &SkinWindow::OnMouse>,
    MethodOf<SkinWindow, &SkinWindow::AnimateCaptionButton>,
    MethodOf<SkinWindow, &SkinWindow::DetachWindow>,
    &PresentSlot,
    &AttachWindowSlot,
    &SetBackgroundImageSlot,
    MethodOf<SkinWindow, &SkinWindow::SetBackgroundColour>,
    &SetIconSlot,
    &SetTitleSlot,
    MethodOf<SkinWindow, &SkinWindow::GetRegistryIndex>,
    MethodOf<SkinWindow, &SkinWindow::SetMouseHook>,
};

using W = SkinWindow;
static_assert(std::size(kMethods) == W::kSetMouseHook);
// The first two slots stay null; the assertions that follow check that each remaining slot holds
// exactly the entry named by its constant.
static_assert(SlotHolds(kMethods, W::kRelease, nullptr) && SlotHolds(kMethods, W::kCopy, nullptr));
static_assert(SlotHolds(kMethods, W::kHandleMessage, MethodOf<W, &W::HandleMessage>));
static_assert(SlotHolds(kMethods, W::kLoadCaptionImages, MethodOf<W, &W::LoadCaptionImages>));
static_assert(SlotHolds(kMethods, W::kLayoutCaptionButtons, MethodOf<W, &W::LayoutCaptionButtons>));
static_assert(SlotHolds(kMethods, W::kApplyRegion, MethodOf<W, &W::ApplyRegion>));
static_assert(SlotHolds(kMethods, W::kRecompose, &RecomposeSlot));
static_assert(SlotHolds(kMethods, W::kRebuildLayers, MethodOf<W, &W::RebuildLayers>));
static_assert(SlotHolds(kMethods, W::kDrawIconAndTitle, MethodOf<W, &W::DrawIconAndTitle>));
static_assert(SlotHolds(kMethods, W::kOnMouse, MethodOf<W, &W::OnMouse>));
static_assert(SlotHolds(kMethods, W::kAnimateCaptionButton, MethodOf<W, &W::AnimateCaptionButton>));
static_assert(SlotHolds(kMethods, W::kDetachWindow, MethodOf<W, &W::DetachWindow>));
static_assert(SlotHolds(kMethods, W::kPresent, &PresentSlot));
static_assert(SlotHolds(kMethods, W::kAttachWindow, &AttachWindowSlot));
static_assert(SlotHolds(kMethods, W::kSetBackgroundImage, &SetBackgroundImageSlot));
static_assert(SlotHolds(kMethods, W::kSetBackgroundColour, MethodOf<W, &W::SetBackgroundColour>));
static_assert(SlotHolds(kMethods, W::kSetIcon, &SetIconSlot));
static_assert(SlotHolds(kMethods, W::kSetTitle, &SetTitleSlot));
static_assert(SlotHolds(kMethods, W::kGetRegistryIndex, MethodOf<W, &W::GetRegistryIndex>));
static_assert(SlotHolds(kMethods, W::kSetMouseHook, MethodOf<W, &W::SetMouseHook>));

}  // namespace

// The span views the static table, which lasts for the whole program, so callers may keep it.
std::span<const MethodSlot> SkinWindow::Methods() { return kMethods; }

}  // namespace novel::skin
