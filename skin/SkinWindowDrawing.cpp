#include <chrono>
#include <thread>

#include "assets/Pictures.h"
#include "gdiplus/GpBitmap.h"
#include "platform/Messages.h"
#include "platform/Region.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "skin/FadedBackground.h"
#include "skin/PictureDrawing.h"
#include "skin/SkinWindow.h"
#include "skin/TextDrawing.h"
#include "skin/WindowRegistry.h"

// How a skin window makes its picture: the three layers, the caption
// buttons and their cross-fade, the region, the copy to the screen, and the
// setters that change what the layers hold.
namespace novel::skin {
namespace {

using namespace platform;

// Where the icon and title go, and the frame picture's nine-grid.
constexpr Rect kIconRect{6, 6, 16, 16};
constexpr float kTitleX = 25, kTitleY = 5;
constexpr std::int32_t kTitleSize = 13;
constexpr std::size_t kTitleBytes = 100;
constexpr Rect kFrameCentre{13, 13, 2, 39};
constexpr Rect kFrameSource{8, 8, 16, 57};

// Caption buttons: the close button and the narrower other two.
constexpr std::int32_t kCloseWidth = 39, kButtonWidth = 28, kButtonHeight = 20;

constexpr int kFadeSteps = 5;
constexpr std::uint32_t kFadeStepMs = 35;

// At most `limit` bytes of a GBK text, without a lead byte cut from its trail.
Text CutGbk(const Text& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = 0;
    while (end < limit) {
        const auto byte = static_cast<unsigned char>(text[end]);
        const std::size_t length = byte >= 0x81 && byte <= 0xFE ? 2 : 1;
        if (end + length > limit) break;
        end += length;
    }
    return text.substr(0, end);
}

}  // namespace

void SkinWindow::LoadCaptionImages() {
    for (int b = kClose; b <= kMinimize; ++b)
        for (int s = kNormal; s <= kPressed; ++s)
            buttonImages[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(s - 1)] =
                assets::PictureBytes(assets::CaptionButtonPicture(b, s, maximized != 0));
}

void SkinWindow::LayoutCaptionButtons() {
    // Without a close button no caption button is shown, whatever the others
    // say. The buttons start a pixel above the window's top edge.
    if (showClose == 0) return;
    buttonRects[0] = Rect{width - kCloseWidth, -1, kCloseWidth, kButtonHeight};
    if (showMaximize != 0) buttonRects[1] = Rect{width - 67, -1, kButtonWidth, kButtonHeight};
    if (showMinimize != 0)
        buttonRects[2] = Rect{showMaximize != 0 ? width - 95 : width - 67, -1, kButtonWidth, kButtonHeight};
}

void SkinWindow::ApplyRegion() {
    // The region belongs to the window from here on.
    SetWindowRgn(Hwnd(), CreateRoundRectRgn(0, 0, width + 1, height, 4, 4), true);
}

void SkinWindow::RebuildBackground() {
    SkinCanvas& layer = layers[kBackgroundLayer];
    layer.ReleaseSurface();
    // Screen-sized, so maximising and restoring only copy from it.
    const POINT screen = GetScreenSize();
    if (backgroundImage.empty()) {
        if (layer.CreateSurface(screen.x, screen.y))
            layer.GraphicsClear(ColourToArgb(BlendColours(0xFFFFFF, backgroundColour)));
    } else if (fadeEdges != 0) {
        // Straight onto the layer: every pixel of it is drawn opaque.
        if (!layer.CreateSurface(screen.x, screen.y)) return;
        gdiplus::AttachedGraphics graphics(layer.GraphicsHandle());
        FillWithFadedImage(graphics, screen.x, screen.y, backgroundImage);
    } else {
        // The picture at its natural size in the corner; the rest stays clear.
        gdiplus::GpBitmap picture;
        std::int32_t w = 0, h = 0;
        if (picture.CreateBitmapFromStream(backgroundImage)) {
            w = static_cast<std::int32_t>(picture.GetImageWidth());
            h = static_cast<std::int32_t>(picture.GetImageHeight());
        }
        if (layer.CreateSurface(screen.x, screen.y))
            DrawImageBytes(layer.GraphicsHandle(), MakeRect(0, 0, w, h), backgroundImage);
    }
}

void SkinWindow::RebuildLayers() {
    if (backgroundDirty != 0) RebuildBackground();

    SkinCanvas& frame = layers[kFrameLayer];
    frame.ReleaseSurface();
    if (frame.CreateSurface(width, height))
        layers[kBackgroundLayer].BltToGraphics(frame, 0, 0, width, height);
    DrawIconAndTitle();
    if (drawFrame != 0)
        DrawNineGrid(frame.GraphicsHandle(), assets::PictureBytes(assets::PictureId::FrameImage),
                     MakeRect(0, 0, width, height), kFrameCentre, kFrameSource, 100);

    SkinCanvas& composed = layers[kComposedLayer];
    composed.ReleaseSurface();
    if (composed.CreateSurface(width, height)) frame.BltToGraphics(composed, 0, 0, width, height);
    ComposeWithNormalButtons();
    backgroundDirty = 0;
}

void SkinWindow::ComposeWithNormalButtons() {
    // Not shown from here: the callers show the whole window once the
    // buttons are on it, so no frame without them reaches the screen.
    ComposePart(RectF{0, 0, static_cast<float>(width), static_cast<float>(height)});
    // Every button in its normal picture, whatever its state: a resize
    // leaves no hover or press showing.
    for (std::size_t b = 0; b < buttonRects.size(); ++b)
        DrawImageBytes(layers[kComposedLayer].GraphicsHandle(), buttonRects[b], buttonImages[b][0]);
}

void SkinWindow::DrawIconAndTitle() {
    SkinCanvas& frame = layers[kFrameLayer];
    const HWND hwnd = Hwnd();
    if (!iconImage.empty()) {
        gdiplus::GpBitmap icon;
        if (icon.CreateBitmapFromStream(iconImage))
            frame.DrawImageRect(icon, kIconRect.x, kIconRect.y, kIconRect.width, kIconRect.height);
    } else {
        // The window's own small icon; it stays the window's.
        const auto handle = reinterpret_cast<HICON>(SendMessage(hwnd, WM_GETICON, ICON_SMALL, 0));
        gdiplus::GpBitmap icon;
        if (handle != nullptr && icon.CreateBitmapFromHICON(handle))
            frame.DrawImageRect(icon, kIconRect.x, kIconRect.y, kIconRect.width, kIconRect.height);
    }
    frameTitle = GetWindowText(hwnd);
    const Text title = CutGbk(frameTitle, kTitleBytes);
    RectF where = MakeRectF(kTitleX, kTitleY, 0, 0);
    DrawGlowText(frame.GraphicsHandle(), title,
                 {.rect = &where,
                  .colour = ColourToArgb(0, 200),
                  .style = gdiplus::FontStyleBold,
                  .size = kTitleSize});
}

void SkinWindow::Recompose(std::optional<RectF> rect) {
    const RectF r = rect.value_or(RectF{0, 0, static_cast<float>(width), static_cast<float>(height)});
    ComposePart(r);
    Present(r);
}

void SkinWindow::ComposePart(const RectF& r) {
    SkinCanvas& composed = layers[kComposedLayer];
    layers[kFrameLayer].BltToGraphics(composed, Truncate(r.x), Truncate(r.y), Truncate(r.width),
                                      Truncate(r.height), Truncate(r.x), Truncate(r.y));
    // Controls in list order: the first at the bottom.
    if (WindowEntry* entry = WindowRegistry::Instance().Entry(registryIndex)) {
        for (ControlEntry& control : entry->Controls) {
            RectF part;
            if (control.Hidden != 0 || !IntersectRectF(r, control.Bounds, part)) continue;
            BlendControlPart(control, part, composed);
        }
    }
}

void SkinWindow::Present(std::optional<RectF> rect) {
    const RectF r = rect.value_or(RectF{0, 0, static_cast<float>(width), static_cast<float>(height)});
    const HWND hwnd = Hwnd();
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return;
    layers[kComposedLayer].BltTo(dc, Truncate(r.x), Truncate(r.y), Truncate(r.width), Truncate(r.height),
                                 Truncate(r.x), Truncate(r.y));
    ReleaseDC(hwnd, dc);
}

void SkinWindow::AnimateCaptionButton(std::int32_t button, std::int32_t from, std::int32_t to) {
    if (button < kClose || button > kMinimize || from < kNormal || from > kPressed || to < kNormal ||
        to > kPressed)
        return;
    const auto b = static_cast<std::size_t>(button - 1);
    const Rect r = buttonRects[b];
    const auto& pictures = buttonImages[b];
    gdiplus::GpBitmap fromPicture, toPicture;
    fromPicture.CreateBitmapFromStream(pictures[static_cast<std::size_t>(from - 1)]);
    toPicture.CreateBitmapFromStream(pictures[static_cast<std::size_t>(to - 1)]);
    SkinCanvas fromFace, toFace;
    if (fromFace.CreateSurface(r.width, r.height))
        fromFace.DrawImageRect(fromPicture, 0, 0, static_cast<float>(r.width), static_cast<float>(r.height));
    if (toFace.CreateSurface(r.width, r.height))
        toFace.DrawImageRect(toPicture, 0, 0, static_cast<float>(r.width), static_cast<float>(r.height));

    // Each frame is composed in full (caption, controls, both faces) before
    // it is shown, and shown before the pause: the screen goes from one
    // blend to the next and never shows the caption without the button.
    SkinCanvas& composed = layers[kComposedLayer];
    const RectF area = RectToRectF(r);
    for (int k = 1; k <= kFadeSteps; ++k) {
        const std::uint32_t t0 = GetTickCount();
        ComposePart(area);
        const auto fromAlpha = static_cast<std::uint8_t>(255 - 51 * k);
        const auto toAlpha = static_cast<std::uint8_t>(51 * k);
        CanvasBlend blend{
            .x = r.x, .y = r.y, .width = r.width, .height = r.height, .sw = r.width, .sh = r.height};
        blend.alpha = fromAlpha;
        fromFace.BlendToGraphics(composed, blend);
        blend.alpha = toAlpha;
        toFace.BlendToGraphics(composed, blend);
        Present(area);
        if (fadeFrameObserver) fadeFrameObserver(k, fromAlpha, toAlpha);
        // The fade runs on the GUI thread, a frame every 35 ms.
        const std::uint32_t spent = GetTickCount() - t0;
        if (spent < kFadeStepMs) std::this_thread::sleep_for(std::chrono::milliseconds(kFadeStepMs - spent));
    }
    buttonStates[b] = to;
}

bool SkinWindow::SetBackgroundImage(const gdiplus::Bytes& picture) {
    if (registryIndex == -1) return false;
    backgroundImage = picture;
    backgroundColour = 0;
    backgroundDirty = 1;
    RebuildLayers();
    Present();
    return true;
}

bool SkinWindow::SetBackgroundColour(ColorRef colour) {
    if (registryIndex == -1) return false;
    backgroundColour = colour;
    backgroundImage.clear();
    backgroundDirty = 1;
    RebuildLayers();
    Present();
    return true;
}

bool SkinWindow::SetIcon(std::optional<gdiplus::Bytes> picture) {
    if (registryIndex == -1) return false;
    iconImage = picture ? std::move(*picture) : gdiplus::Bytes{};
    RebuildLayers();
    Present();
    return true;
}

bool SkinWindow::SetTitle(const Text& title) {
    if (registryIndex == -1) return false;
    SetWindowText(Hwnd(), title);
    RebuildLayers();
    Present();
    return true;
}

}  // namespace novel::skin
