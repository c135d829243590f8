/*
 * A link label is a label whose text colour follows the pointer (normal, hover, visited) and whose
 * press opens its address. Create fills the face and the three colours. HandleEvent sets the hand
 * cursor and lets the hook see each event; on a press it tells the hook kEventLinkPressed, opens
 * the URL and marks the label visited. ShowColour redraws the whole face in the new colour.
 */
#include "skin/controls/LinkLabel.h"

#include <iterator>

#include "platform/OpenUrl.h"
#include "runtime/core/Texts.h"
#include "skin/controls/LabelFace.h"

namespace novel::skin {
namespace {

using platform::MethodOf;
using platform::SlotHolds;

constexpr auto& kMethods =
    ControlMethods<LinkLabel, nullptr, nullptr, MethodOf<LinkLabel, &LinkLabel::Destroy>,
                   MethodOf<LinkLabel, &LinkLabel::SetFrame>, nullptr, nullptr>;
using L = LinkLabel;
// The table ends at kSetUrl and holds only Destroy and SetFrame; every other slot is null.
static_assert(std::size(kMethods) == L::kSetUrl && CommonSlotsHold<L>(kMethods));
static_assert(SlotHolds(kMethods, L::kSecondMethod, nullptr) && SlotHolds(kMethods, L::kCreate, nullptr));
static_assert(SlotHolds(kMethods, L::kDestroy, MethodOf<L, &L::Destroy>));
static_assert(SlotHolds(kMethods, L::kSetFrame, MethodOf<L, &L::SetFrame>));
static_assert(SlotHolds(kMethods, L::kSetText, nullptr) && SlotHolds(kMethods, L::kSetUrl, nullptr));

}  // namespace

LinkLabel::LinkLabel() : cursor_(platform::LoadCursor(platform::IDC_HAND)) {
    face_.colour = kDefaultNormalColour;
    mouseEntry_ = platform::BindMethod(this, kHandleEvent, 3);
}

LinkLabel::~LinkLabel() { Destroy(); }

std::span<const platform::MethodSlot> LinkLabel::Methods() { return kMethods; }

std::string_view LinkLabel::AlreadyCreatedMessage() const { return texts::kLabelAlreadyCreated; }

Text LinkLabel::Create(std::int32_t containerIndex, std::string_view text, const RectF& rect,
                       std::int32_t effect, std::string_view url, const LinkStyle& style) {
    if (Text failure = CheckCreate(containerIndex, rect); !failure.empty()) return failure;
    SetLabelFace(face_, text, effect, style.letters);
    url_ = Text(url);
    normalColour_ = style.normalColour.value_or(kDefaultNormalColour);
    face_.colour = normalColour_;
    hoverColour_ = style.hoverColour.value_or(kDefaultHoverColour);
    visitedColour_ = style.visitedColour.value_or(kDefaultVisitedColour);
    Register(containerIndex, rect);
    RenderAndRedraw();
    return {};
}

void LinkLabel::ShowColour(gdiplus::Argb colour) {
    face_.colour = colour;
    // Render rebuilds the face on the entry's canvas; Redraw follows so that the new colour
    // appears.
    Render();
    Redraw();
}

std::int32_t LinkLabel::HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) {
    if (!IsAlive()) return 0;
    // Before the hook, so that no hook can keep the hand away.
    if (event >= kEventLeave && event <= kEventRightDoubleClick) platform::SetCursor(cursor_);
    if (HookConsumes(event, x, y)) return 1;
    switch (event) {
        case kEventEnter:
            ShowColour(hoverColour_);
            break;
        case kEventLeave:
            // A leave shows visitedColour_ once a press has set visited_ to 1, otherwise
            // normalColour_; an enter shows the hover colour whether or not the label is visited.
            ShowColour(visited_ == 1 ? visitedColour_ : normalColour_);
            break;
        case kEventPress:
            // The hook learns of the press before the address opens; its answer
            // does not matter here. The visited colour shows once the pointer leaves.
            HookConsumes(kEventLinkPressed, 0, 0);
            platform::OpenUrl(url_);
            visited_ = 1;
            break;
        case kEventHostGone:
            // This case is reached only after the hook, so a hook that consumes kEventHostGone
            // keeps the label from being destroyed here.
            return Destroy() ? 1 : 0;
        default:
            break;
    }
    return 0;
}

bool LinkLabel::Destroy() { return SkinControl::Destroy(); }

bool LinkLabel::SetUrl(std::string_view url) {
    if (!IsAlive()) return false;
    // The address is only stored; no render follows, since the face does not show it.
    url_ = Text(url);
    return true;
}

}  // namespace novel::skin
