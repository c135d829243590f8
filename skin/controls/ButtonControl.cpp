/*
 * Shared drawing for the two button classes. RenderFaces rebuilds all four face canvases at the
 * control's size: the subclass draws each picture, the caption is centred over it, and the face
 * for the entry's MouseState is copied onto the entry's canvas. SetSelected swaps which face that
 * canvas shows.
 */
#include "skin/controls/ButtonControl.h"

#include "skin/controls/DrawSkinText.h"

namespace novel::skin {

RectF ButtonControl::GetTextRect() const {
    return CentredTextRect(faces_[0].GraphicsHandle(), caption_, fontSize_, fontStyle_, fontName_);
}

// The alive check makes a second call, such as a destructor's after an explicit Destroy, return
// false without touching anything.
bool ButtonControl::Destroy() {
    if (!IsAlive()) return false;
    KillControlTimers();
    SetVisible(false);
    ReleaseEntry();
    for (SkinCanvas& face : faces_) face.ReleaseSurface();
    return true;
}

bool ButtonControl::SetSelected(std::int32_t selected) {
    if (!IsAlive()) return false;
    ControlEntry* entry = Entry();
    // selected 1 copies faces_[3], the selected face; any other value, 0 or 2 alike, copies
    // faces_[0], the normal face.
    faces_[selected == 1 ? 3 : 0].BltToGraphics(entry->Canvas, 0, 0, FaceWidth(), FaceHeight());
    RedrawIfShown();
    selected_ = selected;
    return true;
}

bool ButtonControl::SetCaption(std::string_view caption) {
    return ChangeAndRender([&] { caption_ = Text(caption); });
}

void ButtonControl::TakeCaption(std::string_view caption, platform::CodeAddress clickRoutine,
                                const CaptionStyle& style) {
    caption_ = Text(caption);
    textColour_ = style.colour.value_or(kDefaultTextColour);
    fontStyle_ = style.fontStyle.value_or(0);
    fontSize_ = style.fontSize.value_or(kDefaultFontSize);
    fontName_ = Text(style.fontName);
    clickRoutine_ = clickRoutine;
}

void ButtonControl::RenderFaces(
    const std::function<void(SkinCanvas& face, std::size_t number, std::int32_t width, std::int32_t height)>&
        drawPicture) {
    if (!IsAlive()) return;
    const std::int32_t width = FaceWidth();
    const std::int32_t height = FaceHeight();
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        SkinCanvas& face = faces_[i];
        face.ReleaseSurface();
        face.CreateSurface(width, height);
        drawPicture(face, i, width, height);
        DrawCaption(face);
    }
    ControlEntry* entry = Entry();
    entry->Canvas.ReleaseSurface();
    entry->Canvas.CreateSurface(width, height);
    // FaceForState counts faces from 1, hence the -1: a pressed state gives 3 and copies
    // faces_[2].
    faces_[FaceForState(entry->MouseState) - 1].BltToGraphics(entry->Canvas, 0, 0, width, height);
    HandleEvent(kEventRendered, 0, 0);
}

void ButtonControl::DrawCaption(SkinCanvas& face) const {
    if (caption_.empty()) return;
    RectF textRect = GetTextRect();
    DrawSkinText(face.GraphicsHandle(), caption_, &textRect, textColour_, fontStyle_, fontSize_, fontName_);
}

int ButtonControl::FaceForState(std::int32_t state) {
    if (state == kPointerAway) return 1;
    if (state == kPointerPressed) return 3;
    return 2;
}

}  // namespace novel::skin
