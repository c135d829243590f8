/*
 * Gives the skin push button its drawn faces, its answer to mouse events and its cross-fade
 * between faces. Render draws the pictures of kFacePictures as nine-grids into the button's face
 * canvases. HandleEvent starts a host-window timer whose identifier carries the event, and each
 * OnTimer tick looks that event up in kFades and blends two faces into the entry's canvas.
 * animStep_ and animTimerId_ hold the single running fade, so a newer timer stops the older one,
 * and Destroy clears both.
 */
#include "skin/controls/SkinButton.h"

#include "assets/Pictures.h"
#include "platform/Window.h"
#include "runtime/core/Texts.h"
#include "skin/PictureDrawing.h"

namespace novel::skin {
namespace {

using assets::PictureId;
using platform::MethodOf;

// The faces are 74 x 27 pictures; their 7-pixel sides and 9-pixel top and
// bottom keep their size, the middle stretches.
constexpr Rect kFaceSource = MakeRect(0, 0, 74, 27);
// With the 74 x 27 source, 7 + 60 + 7 = 74 across and 9 + 9 + 9 = 27 down.
constexpr Rect kFaceCentre = MakeRect(7, 9, 60, 9);

// Indexed by the face number RenderFaces passes; faces 3 and 4 both use the pressed picture.
constexpr PictureId kFacePictures[4] = {PictureId::ButtonFaceNormal, PictureId::ButtonFaceHover,
                                        PictureId::ButtonFacePressed, PictureId::ButtonFacePressed};

// The fade started by event k goes from face `from` to face `to`.
struct Fade {
    std::int32_t k;
    // from and to are 1-based face numbers: OnTimer reads faces_[from - 1] and faces_[to - 1].
    int from;
    int to;
};
// In the order the identifiers are compared.
constexpr Fade kFades[] = {
    {kEventEnter, 1, 2}, {kEventPress, 2, 3}, {kEventClick, 3, 2}, {kEventLeave, 2, 1}};

// The second slot holds OnTimer, the timer procedure, and the own slots follow ButtonControl's
// layout, which the static_assert checks at compile time.
constexpr auto& kMethods = ControlMethods<SkinButton, MethodOf<SkinButton, &SkinButton::OnTimer>, nullptr,
                                          nullptr, MethodOf<SkinButton, &SkinButton::Destroy>,
                                          MethodOf<SkinButton, &SkinButton::SetSelected>, nullptr, nullptr>;
static_assert(ButtonSlotsHold<SkinButton>(kMethods));

}  // namespace

std::span<const platform::MethodSlot> SkinButton::Methods() { return kMethods; }

SkinButton::SkinButton() {
    // The host calls HandleEvent through mouseEntry_ with three words, and the timers call OnTimer
    // through timerEntry_ with the four words a timer procedure receives.
    mouseEntry_ = platform::BindMethod(this, kHandleEvent, 3);
    timerEntry_ = platform::BindMethod(this, kOnTimer, 4);
}

SkinButton::~SkinButton() {
    if (IsAlive()) Destroy();
}

std::string_view SkinButton::AlreadyCreatedMessage() const { return texts::kButtonAlreadyCreated; }

Text SkinButton::Create(std::int32_t containerIndex, std::string_view caption, const RectF& rect,
                        platform::CodeAddress clickRoutine, const CaptionStyle& style) {
    if (Text failure = CheckCreate(containerIndex, rect); !failure.empty()) return failure;
    TakeCaption(caption, clickRoutine, style);
    Register(containerIndex, rect);
    RenderAndRedraw();
    return {};
}

void SkinButton::Render() {
    RenderFaces([](SkinCanvas& face, std::size_t i, std::int32_t width, std::int32_t height) {
        DrawNineGrid(face.GraphicsHandle(), assets::PictureBytes(kFacePictures[i]),
                     MakeRect(0, 0, width, height), kFaceCentre, kFaceSource);
    });
}

std::int32_t SkinButton::HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) {
    if (!IsAlive()) return 0;
    if (HookConsumes(event, x, y)) return 1;
    if (event == kEventHostGone) return Destroy() ? 1 : 0;
    // A selected button starts no fade and calls no click routine, though its hook still sees
    // events and kEventHostGone still destroys it.
    if (selected_ != 0) return 0;
    if (event == kEventEnter || event == kEventPress || event == kEventClick || event == kEventLeave) {
        // A failing timer only leaves the face as it is.
        platform::SetTimer(HostWindow(), TimerId(containerIndex_, controlIndex_, event), kFadeInterval,
                           reinterpret_cast<platform::TIMERPROC>(timerEntry_));
    }
    return event == kEventClick ? CallClickRoutine() : 0;
}

void SkinButton::OnTimer(platform::HWND, platform::MSGID, std::uintptr_t timerId, std::uintptr_t) {
    if (!IsAlive()) return;
    const platform::HWND window = HostWindow();
    if (timerId != animTimerId_) {
        // A new fade takes over: the old one stops at the new one's first tick.
        if (animTimerId_ != 0) platform::KillTimer(window, animTimerId_);
        animStep_ = 1;
    }
    const Fade* fade = nullptr;
    // The identifier names the event that started the timer: container 2, control 3 gives 20030
    // plus the event value, so at most one row matches.
    for (const Fade& candidate : kFades) {
        if (timerId == TimerId(containerIndex_, controlIndex_, candidate.k)) {
            fade = &candidate;
            break;
        }
    }
    if (fade == nullptr) return;

    // Each fade starts from the face of its own row, not from what is shown.
    const std::int32_t width = FaceWidth(), height = FaceHeight();
    SkinCanvas& canvas = Entry()->Canvas;
    canvas.GraphicsClear(0);
    // Step 1 gives alpha 229 for the old face and 25 for the new one, step 5 gives 127 and 127,
    // and step 10 gives 0 and 255, which leaves only the new face.
    const auto fromAlpha = static_cast<std::uint8_t>(255.0 - animStep_ * 25.5);
    const auto toAlpha = static_cast<std::uint8_t>(animStep_ * 25.5);
    faces_[fade->from - 1].BlendToGraphics(canvas, {.width = width, .height = height, .alpha = fromAlpha});
    faces_[fade->to - 1].BlendToGraphics(canvas, {.width = width, .height = height, .alpha = toAlpha});
    Redraw();

    // After the tenth frame the fade ends and its timer is killed. Until then the step advances
    // and animTimerId_ records this timer, so the next tick does not restart at step 1.
    if (animStep_ >= kFadeSteps) {
        animStep_ = 0;
        animTimerId_ = 0;
        platform::KillTimer(window, timerId);
    } else {
        ++animStep_;
        animTimerId_ = timerId;
    }
}

bool SkinButton::Destroy() {
    // The fade fields are cleared only when the common destroy succeeded; AnimationStep and
    // AnimationTimerId then read 0.
    if (!ButtonControl::Destroy()) return false;
    animStep_ = 0;
    animTimerId_ = 0;
    return true;
}

}  // namespace novel::skin
