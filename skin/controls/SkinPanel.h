#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gdiplus/GpTypes.h"
#include "platform/BindMethod.h"
#include "platform/Types.h"
#include "runtime/core/Text.h"
#include "skin/Rects.h"
#include "skin/controls/SkinControl.h"

namespace novel::skin {

// A filled rectangle that is also a host: it stands on a window (or another
// panel) as a control, and appends a WindowEntry of its own so that controls
// can be created on it exactly as on a window. It composes its children's
// canvases into its own canvas, passes their repaint requests on to its host
// as partial repaints, and routes the mouse events it receives to them with
// the window's rules. Children's bounds are in panel coordinates.
class SkinPanel : public SkinControl {
public:
    // Its own positions in the method table (1-based, as BindMethod counts).
    enum PanelSlot : int {
        kContainerProc = kSecondMethod,
        kDispatch = kFirstOwnMethod,
        kCompose,
        kGetRegistryIndex,
        kCreate,  // null: called directly
        kDestroy,
        kSetFrame,
    };

    SkinPanel();
    // Gives its registrations back when it is still created, so that no host
    // is left calling into a released object.
    ~SkinPanel() override;

    std::int32_t HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) override;
    // What the children send their container: kRepaintControl (the whole
    // child changed) or kRepaintControlPart (its DirtyRect changed); other
    // messages are ignored.
    void ContainerProc(platform::HWND window, platform::MSGID message, std::int32_t childIndex);
    void Render() override;

    // A mouse event (panel coordinates) routed to the children by the rule
    // every host shares (RouteMouseEvent).
    void Dispatch(ControlEvent event, std::int32_t x, std::int32_t y);
    // Recomposes `rect` (panel coordinates) of the panel's canvas from its
    // background and its visible children. Without one the whole panel is
    // composed, and the rectangle used is written back through `rect`.
    void Compose(RectF* rect, bool rectangleGiven);
    // The index children are created with; -1 when not created.
    std::int32_t GetRegistryIndex() const { return registryIndex_; }
    // "" or the failure text. `background` is ARGB, transparent when omitted.
    Text Create(std::int32_t containerIndex, const RectF& rect,
                std::optional<gdiplus::Argb> background = std::nullopt);
    // Hides the panel, tells every child its host is gone, and leaves blank
    // records for both its registrations. False when not alive.
    bool Destroy() override;
    // Draws FrameImage over the background when nonzero. False when not alive.
    bool SetFrame(std::int32_t frame);

    static std::span<const platform::MethodSlot> Methods();

protected:
    std::string_view AlreadyCreatedMessage() const override;

private:
    // Recomposes `part` of the panel and asks the host to show that part.
    void ForwardRepaint(const RectF& part);

    platform::CodeAddress containerEntry_ = 0;  // bound ContainerProc, this panel's WndProc
    std::int32_t frame_ = 0;
    gdiplus::Argb background_ = 0;
    std::int32_t registryIndex_ = -1;
};

}  // namespace novel::skin
