#include "skin/controls/ImageButton.h"

#include "runtime/core/Texts.h"
#include "skin/PictureDrawing.h"

namespace novel::skin {

ImageButton::ImageButton() {
    mouseEntry_ = platform::BindMethod(this, 3, 3);
    timerEntry_ = platform::BindMethod(this, 4, 4);
    cursor_ = platform::LoadCursor(platform::IDC_HAND);
}

ImageButton::~ImageButton() { ImageButton::Destroy(); }

std::string_view ImageButton::AlreadyCreatedMessage() const { return texts::kImageButtonAlreadyCreated; }

void ImageButton::OnTimer(platform::HWND, platform::MSGID, std::uintptr_t, std::uintptr_t) {}

RectF ImageButton::GetTextRect() const {
    return CentredTextRect(faces_[0].GraphicsHandle(), caption_, fontSize_, fontStyle_, fontName_);
}

Text ImageButton::Create(std::int32_t containerIndex, std::string_view caption, const RectF& rect,
                         std::span<const gdiplus::Bytes> images, std::int32_t stretch,
                         platform::CodeAddress clickRoutine, std::optional<gdiplus::Argb> textColour,
                         std::optional<std::int32_t> fontStyle, std::optional<std::int32_t> fontSize,
                         std::string_view fontName) {
    if (Text failure = CheckCreate(containerIndex, rect); !failure.empty()) return failure;
    if (images.size() != 4) return Text(texts::kNotFourPictures);
    caption_ = Text(caption);
    textColour_ = textColour.value_or(0xB4000000u);
    fontStyle_ = fontStyle.value_or(0);
    fontSize_ = fontSize.value_or(13);
    fontName_ = Text(fontName);
    clickRoutine_ = clickRoutine;
    stretch_ = stretch;
    for (std::size_t i = 0; i < images_.size(); ++i) images_[i] = images[i];
    Register(containerIndex, rect);
    RenderAndRedraw();
    return {};
}

void ImageButton::Render() {
    if (!IsAlive()) return;
    const std::int32_t width = FaceWidth();
    const std::int32_t height = FaceHeight();
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        SkinCanvas& face = faces_[i];
        face.ReleaseSurface();
        face.CreateSurface(width, height);
        const Rect dest = stretch_ == 1 ? Rect{0, 0, width, height} : Rect{0, 0, -1, -1};
        DrawImageBytes(face.GraphicsHandle(), dest, images_[i], 100);
        if (!caption_.empty()) {
            RectF textRect = GetTextRect();
            DrawSkinText(face.GraphicsHandle(), caption_, &textRect, textColour_, fontStyle_, fontSize_,
                         fontName_);
        }
    }

    ControlEntry* entry = Entry();
    entry->Canvas.ReleaseSurface();
    entry->Canvas.CreateSurface(width, height);
    // The face for where the mouse is: away, over it (entered, released, or
    // after a double click or a right button), or holding the left button.
    int face = 2;
    if (entry->MouseState == 0) face = 1;
    if (entry->MouseState == 3) face = 3;
    faces_[face - 1].BltToGraphics(entry->Canvas, 0, 0, width, height);

    HandleEvent(kEventRendered, 0, 0);
}

std::int32_t ImageButton::HandleEvent(std::int32_t event, std::int32_t x, std::int32_t y) {
    if (!IsAlive()) return 0;
    if (HookConsumes(event, x, y)) return 1;
    if (event == kEventHostGone) return Destroy() ? 1 : 0;
    if (event >= kEventLeave && event <= kEventRightDoubleClick) platform::SetCursor(cursor_);
    if (selected_ != 0) return 0;
    switch (event) {
        case kEventEnter:
            ShowFace(2);
            break;
        case kEventPress:
            ShowFace(3);
            break;
        case kEventClick:
            ShowFace(2);
            if (clickRoutine_ != 0) {
                return static_cast<std::int32_t>(
                    platform::CallEntry(clickRoutine_, std::intptr_t{controlIndex_}));
            }
            break;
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
    faces_[face - 1].BlendToGraphics(entry->Canvas, 0, 0, FaceWidth(), FaceHeight(), 0, 0);
    Redraw();
}

bool ImageButton::SetSelected(std::int32_t selected) {
    if (!IsAlive()) return false;
    ControlEntry* entry = Entry();
    faces_[selected == 1 ? 3 : 0].BltToGraphics(entry->Canvas, 0, 0, FaceWidth(), FaceHeight());
    RedrawIfShown();
    selected_ = selected;
    return true;
}

bool ImageButton::SetCaption(std::string_view text) {
    return ChangeAndRender([&] { caption_ = Text(text); });
}

bool ImageButton::Destroy() {
    if (!IsAlive()) return false;
    KillControlTimers();
    SetVisible(false);
    ReleaseEntry();
    for (SkinCanvas& face : faces_) face.ReleaseSurface();
    return true;
}

}  // namespace novel::skin
