#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "gdiplus/GpTypes.h"
#include "platform/BindMethod.h"
#include "platform/Types.h"
#include "runtime/core/Text.h"
#include "skin/Colour.h"
#include "skin/Rects.h"
#include "skin/SkinCanvas.h"

namespace novel::skin {

// What AttachWindow gives the skin window. An omitted flag is 1; without a
// background picture the background is `backgroundColour`, 0 when omitted.
struct WindowLook {
    gdiplus::Bytes icon{};
    std::optional<gdiplus::Bytes> background{};
    std::optional<ColorRef> backgroundColour{};
    std::optional<bool> showClose{};
    std::optional<bool> showMaximize{};
    std::optional<bool> showMinimize{};
    std::optional<bool> drawFrame{};
    std::optional<bool> fadeEdges{};
};

// Takes over a frameless top-level window and draws it itself: the system
// frame and caption are suppressed, the whole picture of the window is kept
// in three off-screen layers and copied to the screen from there, the close,
// maximise and minimise buttons are drawn and animated here, any free spot
// of the surface drags the window, and the window hosts the windowless skin
// controls (their records live in WindowRegistry).
//
// The methods sit in a fixed table (Methods()) at the positions Slot names:
// HandleMessage, bound to this object, becomes the window's procedure.
// Everything runs on the GUI thread.
class SkinWindow {
public:
    // Positions in the method table (1-based, as BindMethod counts).
    enum Slot : int {
        kRelease = 1,  // null
        kCopy,         // null
        kHandleMessage,
        kLoadCaptionImages,
        kLayoutCaptionButtons,
        kApplyRegion,
        kRecompose,
        kRebuildLayers,
        kDrawIconAndTitle,
        kOnMouse,
        kAnimateCaptionButton,
        kDetachWindow,
        kPresent,
        kAttachWindow,
        kSetBackgroundImage,
        kSetBackgroundColour,
        kSetIcon,
        kSetTitle,
        kGetRegistryIndex,
        kSetMouseHook,
    };

    // Caption buttons and their states.
    static constexpr int kClose = 1, kMaximize = 2, kMinimize = 3;
    static constexpr int kNormal = 1, kHover = 2, kPressed = 3;

    SkinWindow();
    ~SkinWindow();
    SkinWindow(const SkinWindow&) = delete;
    SkinWindow& operator=(const SkinWindow&) = delete;

    // The window procedure.
    platform::LRESULT HandleMessage(platform::HWND hwnd, platform::MSGID message, platform::WPARAM wParam,
                                    platform::LPARAM lParam);
    // The caption button pictures for the current `maximized`.
    void LoadCaptionImages();
    // The caption button rectangles for the current width and flags.
    void LayoutCaptionButtons();
    // The rounded window shape.
    void ApplyRegion();
    // Rebuilds part of the composed layer (the whole window when omitted)
    // and shows it.
    void Recompose(std::optional<RectF> rect = std::nullopt);
    // Background (when dirty), frame and composed layers.
    void RebuildLayers();
    // Icon and title onto the frame layer.
    void DrawIconAndTitle();
    // Mouse handling in window coordinates; always 0.
    std::int32_t OnMouse(platform::MSGID message, std::int32_t x, std::int32_t y);
    // The five-step cross-fade of a caption button between two states.
    void AnimateCaptionButton(std::int32_t button, std::int32_t from, std::int32_t to);
    // Gives the window back and tells every control the host is gone.
    void DetachWindow();
    // Copies part of the composed layer (the whole window when omitted)
    // to the screen.
    void Present(std::optional<RectF> rect = std::nullopt);
    // An empty text on success, otherwise the reason.
    Text AttachWindow(platform::HWND hwnd, WindowLook look = {});
    // The four setters: false, changing nothing, while not attached.
    bool SetBackgroundImage(const gdiplus::Bytes& picture);
    bool SetBackgroundColour(ColorRef colour);
    bool SetIcon(std::optional<gdiplus::Bytes> picture = std::nullopt);
    bool SetTitle(const Text& title);
    std::int32_t GetRegistryIndex() const { return registryIndex; }
    // A routine called with (message, x, y) before any other mouse
    // handling; 0 for none. Returns what it was given.
    platform::CodeAddress SetMouseHook(platform::CodeAddress routine);

    static std::span<const platform::MethodSlot> Methods();

    // Read-only views of the state, for the window's owner and the tests.
    std::int32_t Width() const { return width; }
    std::int32_t Height() const { return height; }
    bool IsMaximized() const { return maximized != 0; }
    // Caption button b (1..3): its rectangle (zero when not shown) and state.
    Rect ButtonRect(int button) const { return buttonRects.at(static_cast<std::size_t>(button - 1)); }
    std::int32_t ButtonState(int button) const {
        return buttonStates.at(static_cast<std::size_t>(button - 1));
    }
    const SkinCanvas& BackgroundLayer() const { return layers[kBackgroundLayer]; }
    const SkinCanvas& FrameLayer() const { return layers[kFrameLayer]; }
    const SkinCanvas& ComposedLayer() const { return layers[kComposedLayer]; }

    // Called after each frame of a caption fade has reached the window, with
    // the step (1..5) and the constant alphas of the from and to pictures.
    using FadeFrameObserver = std::function<void(int step, std::uint8_t fromAlpha, std::uint8_t toAlpha)>;
    void SetFadeFrameObserver(FadeFrameObserver observer) { fadeFrameObserver = std::move(observer); }

private:
    static constexpr std::size_t kBackgroundLayer = 0, kFrameLayer = 1, kComposedLayer = 2;

    platform::HWND Hwnd() const;
    platform::LRESULT Paint(platform::HWND hwnd);
    platform::LRESULT FillLimits(platform::LPARAM lParam);
    platform::LRESULT RepaintControl(platform::WPARAM controlIndex);
    platform::LRESULT RecomposeDirtyPart(platform::WPARAM controlIndex);
    void Resize(platform::LPARAM lParam);
    bool MouseOnCaptionButtons(platform::MSGID message, std::int32_t x, std::int32_t y, bool& closed);
    void MouseOnFreeSurface(platform::MSGID message, std::int32_t x, std::int32_t y);
    void SetMaximized(bool on);
    void RebuildBackground();
    // True when the frame layer was drawn for the current size, background and title.
    bool FrameIsCurrent() const;
    // The composed layer from the frame layer and the controls, with every
    // caption button in its normal picture; not shown.
    void ComposeWithNormalButtons();
    // Rebuilds part of the composed layer from the frame layer and the
    // controls, without showing it.
    void ComposePart(const RectF& rect);

    // The state, in its declared order.
    platform::WNDPROC oldWndProc = nullptr;
    std::int32_t registryIndex = -1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    platform::CodeAddress mouseHook = 0;
    platform::CodeAddress wndProcEntry = 0;
    gdiplus::Bytes iconImage;
    gdiplus::Bytes backgroundImage;
    ColorRef backgroundColour = 0;
    std::array<Rect, 3> buttonRects{};
    std::array<std::int32_t, 3> buttonStates{kNormal, kNormal, kNormal};
    std::array<std::array<gdiplus::Bytes, 3>, 3> buttonImages;
    std::array<SkinCanvas, 3> layers;  // kBackgroundLayer, kFrameLayer, kComposedLayer
    std::array<std::int32_t, 2> minTrackSize{0, 0};
    std::int32_t showClose = 0;
    std::int32_t showMaximize = 0;
    std::int32_t showMinimize = 0;
    std::int32_t drawFrame = 0;
    std::int32_t fadeEdges = 0;
    std::int32_t maximized = 0;
    std::int32_t backgroundDirty = 0;

    // The window text the frame layer's title was drawn from.
    Text frameTitle;
    FadeFrameObserver fadeFrameObserver;
};

}  // namespace novel::skin
