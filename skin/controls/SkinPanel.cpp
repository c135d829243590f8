/*
 * Makes a panel that is a control in its host and also a host of its own. Create appends a
 * WindowRegistry record on the same window, with the bound ContainerProc as its procedure. A
 * child's repaint request arrives there, Compose blends the shown children into the panel's
 * canvas, and ForwardRepaint asks the panel's own host to recompose that part. Mouse events pass
 * down to the children through Dispatch, and Destroy sends kEventHostGone to each child before it
 * blanks the panel's record.
 */
#include "skin/controls/SkinPanel.h"

#include <iterator>

#include "runtime/core/Texts.h"
#include "skin/WindowRegistry.h"
#include "skin/controls/LabelFace.h"

namespace novel::skin {
namespace {

using platform::MethodOf;
using platform::SlotHolds;

// ContainerProc fills the second slot, Dispatch, Compose and GetRegistryIndex take the first own
// slots, Create is called directly, and the asserts fix every position.
constexpr auto& kMethods =
    ControlMethods<SkinPanel, MethodOf<SkinPanel, &SkinPanel::ContainerProc>,
                   MethodOf<SkinPanel, &SkinPanel::Dispatch>, MethodOf<SkinPanel, &SkinPanel::Compose>,
                   MethodOf<SkinPanel, &SkinPanel::GetRegistryIndex>, nullptr,
                   MethodOf<SkinPanel, &SkinPanel::Destroy>, MethodOf<SkinPanel, &SkinPanel::SetFrame>>;
using P = SkinPanel;
static_assert(std::size(kMethods) == P::kSetFrame && CommonSlotsHold<P>(kMethods));
static_assert(SlotHolds(kMethods, P::kContainerProc, MethodOf<P, &P::ContainerProc>));
static_assert(SlotHolds(kMethods, P::kDispatch, MethodOf<P, &P::Dispatch>));
static_assert(SlotHolds(kMethods, P::kCompose, MethodOf<P, &P::Compose>));
static_assert(SlotHolds(kMethods, P::kGetRegistryIndex, MethodOf<P, &P::GetRegistryIndex>));
static_assert(SlotHolds(kMethods, P::kCreate, nullptr));
static_assert(SlotHolds(kMethods, P::kDestroy, MethodOf<P, &P::Destroy>));
static_assert(SlotHolds(kMethods, P::kSetFrame, MethodOf<P, &P::SetFrame>));

}  // namespace

SkinPanel::SkinPanel() {
    mouseEntry_ = platform::BindMethod(this, kHandleEvent, 3);
    // containerEntry_ becomes the procedure of the panel's own registry record, so its children's
    // redraw requests arrive in ContainerProc with three words.
    containerEntry_ = platform::BindMethod(this, kContainerProc, 3);
}

SkinPanel::~SkinPanel() {
    if (IsAlive()) Destroy();
}

std::span<const platform::MethodSlot> SkinPanel::Methods() { return kMethods; }

std::string_view SkinPanel::AlreadyCreatedMessage() const { return texts::kLabelAlreadyCreated; }

Text SkinPanel::Create(std::int32_t containerIndex, const RectF& rect,
                       std::optional<gdiplus::Argb> background) {
    if (Text failure = CheckCreate(containerIndex, rect); !failure.empty()) return failure;
    background_ = background.value_or(0);
    Register(containerIndex, rect);
    // The panel's own host record: its children are drawn on the same window.
    WindowRegistry& registry = WindowRegistry::Instance();
    // Register must come first because it sets containerIndex_, and the panel's own record shares
    // that host's window.
    const platform::HWND window = registry.Entry(containerIndex_)->Hwnd;
    registryIndex_ = registry.Append(window, containerEntry_);
    RenderAndRedraw();
    return {};
}

void SkinPanel::Render() {
    if (!IsAlive()) return;
    const std::int32_t width = FaceWidth(), height = FaceHeight();
    SkinCanvas& canvas = Entry()->Canvas;
    canvas.ReleaseSurface();
    canvas.CreateSurface(width, height);
    canvas.GraphicsClear(background_);
    if (frame_ != 0) DrawControlFrame(canvas.GraphicsHandle(), width, height);
    // The children come back only as each of them asks for a repaint.
    HandleEvent(kEventRendered, 0, 0);
}

std::int32_t SkinPanel::HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) {
    if (!IsAlive()) return 0;
    if (HookConsumes(event, x, y)) return 1;
    if (event == kEventHostGone) return Destroy() ? 1 : 0;
    // Mouse events from kEventLeave to kEventRightDoubleClick also go to the children, and the
    // panel still answers 0.
    if (event >= kEventLeave && event <= kEventRightDoubleClick) Dispatch(event, x, y);
    return 0;
}

void SkinPanel::Dispatch(ControlEvent event, std::int32_t x, std::int32_t y) {
    RouteMouseEvent(registryIndex_, event, x, y);
}

void SkinPanel::Compose(RectF* rect, bool rectangleGiven) {
    ControlEntry* entry = Entry();
    if (entry == nullptr) return;
    // Without a given rectangle the whole face is composed, and when rect is not null that area is
    // written back to it for the caller.
    RectF area = MakeRectF(0, 0, static_cast<float>(FaceWidth()), static_cast<float>(FaceHeight()));
    if (rectangleGiven && rect != nullptr)
        area = *rect;
    else if (rect != nullptr)
        *rect = area;

    SkinCanvas& canvas = entry->Canvas;
    // Only the area is cleared to the background; outside it the canvas keeps what earlier
    // compositions left.
    canvas.SetClipRect(area.x, area.y, area.width, area.height);
    canvas.GraphicsClear(background_);
    canvas.ResetClip();

    WindowEntry* own = WindowRegistry::Instance().Entry(registryIndex_);
    if (own == nullptr) return;
    for (ControlEntry& child : own->Controls) {
        RectF part;
        // Hidden children and children whose bounds miss the area are skipped; the others are
        // blended only over the part IntersectRectF reports.
        if (child.Hidden != 0 || !IntersectRectF(child.Bounds, area, part)) continue;
        BlendControlPart(child, part, canvas);
    }
}

void SkinPanel::ForwardRepaint(const RectF& part) {
    ControlEntry* entry = Entry();
    if (entry == nullptr) return;
    // part is in the panel's own coordinates, and the host reads it from DirtyRect when it handles
    // kRepaintControlPart.
    entry->DirtyRect = part;
    RectF area = part;
    Compose(&area, true);
    // The host recomposes just the panel's DirtyRect.
    const WindowEntry* host = WindowRegistry::Instance().Entry(containerIndex_);
    if (host == nullptr || host->WndProc == 0) return;
    platform::CallEntry(host->WndProc, host->Hwnd, kRepaintControlPart, controlIndex_, std::intptr_t{0});
}

void SkinPanel::ContainerProc(platform::HWND, platform::MSGID message, std::int32_t childIndex) {
    if (!IsAlive()) return;
    WindowRegistry& registry = WindowRegistry::Instance();
    const ControlEntry* child = registry.Control(registryIndex_, childIndex);
    if (child == nullptr) return;
    if (message == kRepaintControl) {
        if (child->EventHook != 0) {
            // The hook may paint over the child before it is composed.
            platform::CallEntry(child->EventHook, std::intptr_t{kRepaintControl},
                                reinterpret_cast<std::intptr_t>(child->Canvas.GraphicsHandle()),
                                std::intptr_t{0});
            // The hook may have changed the registry or destroyed the panel, so the child is
            // looked up again and the panel is checked before composing.
            child = registry.Control(registryIndex_, childIndex);
            if (child == nullptr || !IsAlive()) return;
        }
        ForwardRepaint(child->Bounds);
    } else if (message == kRepaintControlPart) {
        const RectF& bounds = child->Bounds;
        const RectF& dirty = child->DirtyRect;
        // A child's DirtyRect is relative to the child, so it is shifted by the child's position:
        // a child at (10, 20) with dirty part (5, 5, 30, 10) gives (15, 25, 30, 10) in the panel.
        ForwardRepaint(MakeRectF(bounds.x + dirty.x, bounds.y + dirty.y, dirty.width, dirty.height));
    }
}

bool SkinPanel::Destroy() {
    if (!IsAlive()) return false;
    SetVisible(false);
    // Every child destroys itself; a blank child entry has no callback.
    for (std::int32_t i = 1;; ++i) {
        // The record is read again on every pass because a child's destroy can change the
        // registry; the loop ends once i passes the current child count.
        const WindowEntry* own = WindowRegistry::Instance().Entry(registryIndex_);
        if (own == nullptr || i > static_cast<std::int32_t>(own->Controls.size())) break;
        SendControlEvent(registryIndex_, i, kEventHostGone, 0, 0);
    }
    ReleaseEntry();
    WindowRegistry::Instance().Blank(registryIndex_);
    registryIndex_ = -1;
    return true;
}

bool SkinPanel::SetFrame(std::int32_t frame) {
    if (!IsAlive()) return false;
    // Any nonzero frame draws the control frame in Render. The face is rendered now and redrawn
    // only when it is shown.
    frame_ = frame;
    Render();
    RedrawIfShown();
    return true;
}

}  // namespace novel::skin
