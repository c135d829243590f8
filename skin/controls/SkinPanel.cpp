#include "skin/controls/SkinPanel.h"

#include "runtime/core/Texts.h"
#include "skin/controls/LabelFace.h"

namespace novel::skin {
namespace {

using platform::MethodOf;

// Window-procedure messages a child sends its container.
constexpr platform::MSGID kChildChanged = 0x401;
constexpr platform::MSGID kChildPartChanged = 0x402;

}  // namespace

SkinPanel::SkinPanel() {
    mouseEntry_ = platform::BindMethod(this, 3, 3);
    containerEntry_ = platform::BindMethod(this, 4, 3);
}

SkinPanel::~SkinPanel() {
    if (IsAlive()) Destroy();
}

std::span<const platform::MethodSlot> SkinPanel::Methods() {
    static constexpr auto& table =
        ControlMethods<SkinPanel, MethodOf<SkinPanel, &SkinPanel::ContainerProc>,
                       MethodOf<SkinPanel, &SkinPanel::Dispatch>, MethodOf<SkinPanel, &SkinPanel::Compose>,
                       MethodOf<SkinPanel, &SkinPanel::GetRegistryIndex>, nullptr,
                       MethodOf<SkinPanel, &SkinPanel::Destroy>, MethodOf<SkinPanel, &SkinPanel::SetFrame>>;
    return table;
}

std::string_view SkinPanel::AlreadyCreatedMessage() const { return texts::kLabelAlreadyCreated; }

Text SkinPanel::Create(std::int32_t containerIndex, const RectF& rect,
                       std::optional<gdiplus::Argb> background) {
    if (Text failure = CheckCreate(containerIndex, rect); !failure.empty()) return failure;
    background_ = background.value_or(0);
    Register(containerIndex, rect);
    // The panel's own host record: its children are drawn on the same window.
    WindowRegistry& registry = WindowRegistry::Instance();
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

std::int32_t SkinPanel::HandleEvent(std::int32_t event, std::int32_t x, std::int32_t y) {
    if (!IsAlive()) return 0;
    if (HookConsumes(event, x, y)) return 1;
    if (event == kEventHostGone) return Destroy() ? 1 : 0;
    if (event >= kEventLeave && event <= kEventRightDoubleClick) Dispatch(event, x, y);
    return 0;
}

void SkinPanel::SendToChild(std::int32_t childIndex, std::int32_t event, std::int32_t state, std::int32_t x,
                            std::int32_t y) {
    ControlEntry* child = WindowRegistry::Instance().Control(registryIndex_, childIndex);
    if (child == nullptr) return;
    if (state >= 0) child->MouseState = state;
    const std::int32_t localX = Truncate(static_cast<float>(x) - child->Bounds.x);
    const std::int32_t localY = Truncate(static_cast<float>(y) - child->Bounds.y);
    SendControlEvent(registryIndex_, childIndex, event, localX, localY);
}

void SkinPanel::Dispatch(std::int32_t event, std::int32_t x, std::int32_t y) {
    WindowRegistry& registry = WindowRegistry::Instance();
    const WindowEntry* own = registry.Entry(registryIndex_);
    if (own == nullptr || event == kEventEnter) return;
    // Topmost (last created) first. Entries are looked up again on every
    // step: a child's handler may add controls and so move the list.
    for (auto i = static_cast<std::int32_t>(own->Controls.size()); i >= 1; --i) {
        const ControlEntry* child = registry.Control(registryIndex_, i);
        if (child == nullptr || child->Hidden != 0) continue;
        const bool inside = PointInRectF(child->Bounds, static_cast<float>(x), static_cast<float>(y));
        switch (event) {
            case kEventLeave:
                if (child->MouseState == 0) continue;
                SendToChild(i, kEventLeave, 0, x, y);
                return;
            case kEventMove:
                if (inside) {
                    SendToChild(i, kEventMove, -1, x, y);
                    child = registry.Control(registryIndex_, i);
                    if (child != nullptr && child->MouseState == 0)
                        SendToChild(i, kEventEnter, kEventEnter, x, y);
                    return;
                }
                if (child->MouseState != 0) SendToChild(i, kEventLeave, 0, x, y);
                continue;
            case kEventClick:
                // Only a child that was pressed gets the click; others under the
                // point are passed over.
                if (!inside || child->MouseState != kEventPress) continue;
                SendToChild(i, kEventClick, kEventClick, x, y);
                return;
            default:  // press, double clicks and the right button
                if (!inside) continue;
                SendToChild(i, event, event, x, y);
                return;
        }
    }
}

void SkinPanel::Compose(RectF* rect, bool rectangleGiven) {
    ControlEntry* entry = Entry();
    if (entry == nullptr) return;
    RectF area = MakeRectF(0, 0, static_cast<float>(FaceWidth()), static_cast<float>(FaceHeight()));
    if (rectangleGiven && rect != nullptr)
        area = *rect;
    else if (rect != nullptr)
        *rect = area;

    SkinCanvas& canvas = entry->Canvas;
    canvas.SetClipRect(area.x, area.y, area.width, area.height);
    canvas.GraphicsClear(background_);
    canvas.ResetClip();

    WindowEntry* own = WindowRegistry::Instance().Entry(registryIndex_);
    if (own == nullptr) return;
    for (ControlEntry& child : own->Controls) {
        RectF part;
        if (child.Hidden != 0 || !IntersectRectF(child.Bounds, area, part)) continue;
        child.Canvas.BlendToGraphics(canvas, Truncate(part.x), Truncate(part.y), Truncate(part.width),
                                     Truncate(part.height), Truncate(part.x - child.Bounds.x),
                                     Truncate(part.y - child.Bounds.y), Truncate(part.width),
                                     Truncate(part.height), child.Opacity);
    }
}

void SkinPanel::ForwardRepaint(const RectF& part) {
    ControlEntry* entry = Entry();
    if (entry == nullptr) return;
    entry->DirtyRect = part;
    RectF area = part;
    Compose(&area, true);
    // The host recomposes just the panel's DirtyRect.
    const WindowEntry* host = WindowRegistry::Instance().Entry(containerIndex_);
    if (host == nullptr || host->WndProc == 0) return;
    platform::CallEntry(host->WndProc, host->Hwnd, kChildPartChanged, controlIndex_, std::intptr_t{0});
}

void SkinPanel::ContainerProc(platform::HWND, platform::MSGID message, std::int32_t childIndex) {
    if (!IsAlive()) return;
    WindowRegistry& registry = WindowRegistry::Instance();
    const ControlEntry* child = registry.Control(registryIndex_, childIndex);
    if (child == nullptr) return;
    if (message == kChildChanged) {
        if (child->EventHook != 0) {
            // The hook may paint over the child before it is composed.
            platform::CallEntry(child->EventHook, std::intptr_t{kChildChanged},
                                reinterpret_cast<std::intptr_t>(child->Canvas.GraphicsHandle()),
                                std::intptr_t{0});
            child = registry.Control(registryIndex_, childIndex);
            if (child == nullptr || !IsAlive()) return;
        }
        ForwardRepaint(child->Bounds);
    } else if (message == kChildPartChanged) {
        const RectF& bounds = child->Bounds;
        const RectF& dirty = child->DirtyRect;
        ForwardRepaint(MakeRectF(bounds.x + dirty.x, bounds.y + dirty.y, dirty.width, dirty.height));
    }
}

bool SkinPanel::Destroy() {
    if (!IsAlive()) return false;
    SetVisible(false);
    // Every child destroys itself; a blank child entry has no callback.
    for (std::int32_t i = 1;; ++i) {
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
    frame_ = frame;
    Render();
    RedrawIfShown();
    return true;
}

}  // namespace novel::skin
