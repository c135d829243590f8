/*
 * Image button: Create validates its input, stores the caption and the four encoded pictures,
 * registers the entry and renders. Render draws each picture onto its face. HandleEvent lets the
 * hook see each event first, then turns pointer events into face swaps and a call to the click
 * routine.
 */
#include "skin/controls/ImageButton.h"

#include "runtime/core/Texts.h"
#include "skin/PictureDrawing.h"

namespace novel::skin {
namespace {

using platform::MethodOf;

constexpr auto& kMethods = ControlMethods<ImageButton, MethodOf<ImageButton, &ImageButton::OnTimer>,
                                          nullptr,  // GetTextRect
                                          nullptr,  // Create
                                          MethodOf<ImageButton, &ImageButton::Destroy>,
                                          MethodOf<ImageButton, &ImageButton::SetSelected>,
                                          nullptr,   // SetCaption
                                          nullptr>;  // GetCaption
static_assert(ButtonSlotsHold<ImageButton>(kMethods));

}  // namespace

std::span<const platform::MethodSlot> ImageButton::Methods() { return kMethods; }

ImageButton::ImageButton() {
    // The mouse entry takes the three arguments (event, x, y) that a ControlEntry's MouseCallback
    // receives; the timer entry takes the four of a timer routine.
    mouseEntry_ = platform::BindMethod(this, kHandleEvent, 3);
    timerEntry_ = platform::BindMethod(this, kOnTimer, 4);
    cursor_ = platform::LoadCursor(platform::IDC_HAND);
}

ImageButton::~ImageButton() { ImageButton::Destroy(); }

std::string_view ImageButton::AlreadyCreatedMessage() const { return texts::kImageButtonAlreadyCreated; }

void ImageButton::OnTimer(platform::HWND, platform::MSGID, std::uintptr_t, std::uintptr_t) {}

Text ImageButton::Create(std::int32_t containerIndex, std::string_view caption, const RectF& rect,
                         std::span<const gdiplus::Bytes> images, platform::CodeAddress clickRoutine,
                         const ImageButtonLook& look) {
    if (Text failure = CheckCreate(containerIndex, rect); !failure.empty()) return failure;
    // The count is checked before TakeCaption, so a call with three or five pictures changes
    // nothing.
    if (images.size() != 4) return Text(texts::kNotFourPictures);
    TakeCaption(caption, clickRoutine, look.caption);
    stretch_ = look.stretch;
    for (std::size_t i = 0; i < images_.size(); ++i) images_[i] = images[i];
    Register(containerIndex, rect);
    RenderAndRedraw();
    return {};
}

void ImageButton::Render() {
    RenderFaces([this](SkinCanvas& face, std::size_t i, std::int32_t width, std::int32_t height) {
        // stretch 1 fills the whole face; the {0, 0, -1, -1} rectangle is the unstretched case
        // that ImageButtonLook describes.
        const Rect dest = stretch_ == 1 ? Rect{0, 0, width, height} : Rect{0, 0, -1, -1};
        DrawImageBytes(face.GraphicsHandle(), dest, images_[i], 100);
    });
}

std::int32_t ImageButton::HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) {
    if (!IsAlive()) return 0;
    if (HookConsumes(event, x, y)) return 1;
    if (event == kEventHostGone) return Destroy() ? 1 : 0;
    // The hand cursor is set for every pointer event from leave to right double click, even while
    // selected, because the selected check comes after this line.
    if (event >= kEventLeave && event <= kEventRightDoubleClick) platform::SetCursor(cursor_);
    // A selected button keeps its fourth face: it neither changes face nor calls the click
    // routine, and answers 0.
    if (selected_ != 0) return 0;
    switch (event) {
        case kEventEnter:
            ShowFace(2);
            break;
        case kEventPress:
            ShowFace(3);
            break;
        case kEventClick:
            // A release shows the hover face again, since the pointer is still over the button,
            // before the click routine's answer is returned.
            ShowFace(2);
            return CallClickRoutine();
        case kEventLeave:
            ShowFace(1);
            break;
        default:
            break;
    }
    return 0;
}

void ImageButton::ShowFace(int face) {
    // A hook may have destroyed the button while handling this event.
    if (!IsAlive()) return;
    ControlEntry* entry = Entry();
    entry->Canvas.GraphicsClear(0);
    faces_[face - 1].BlendToGraphics(entry->Canvas, {.width = FaceWidth(), .height = FaceHeight()});
    Redraw();
}

}  // namespace novel::skin
