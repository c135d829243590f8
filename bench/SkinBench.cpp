// The skin's drawing, each beside the reference it is judged against:
// copying the composed 714 x 527 layer once with the copy the window uses to
// show it. The window is built as the main window builds its skin: the sky
// background, the caption buttons, the frame, faded edges and the nine tabs.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <array>
#include <memory>

#include "app/MainWindowResource.h"
#include "assets/Pictures.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/WindowResource.h"
#include "skin/SkinWindow.h"
#include "skin/TabFaces.h"
#include "skin/WindowRegistry.h"
#include "skin/controls/ImageButton.h"

namespace novel::skin {
namespace {

constexpr int kWidth = 714, kHeight = 527;
constexpr int kTabTop = 49, kTabHeight = 34;

RectF TabRect(int i) { return MakeRectF(static_cast<float>(79 * i - 78), kTabTop, 80, kTabHeight); }

// A 714 x 527 skin window with its nine tabs, released in the program's
// order: the window first, then the tabs.
struct SkinFixture {
    std::unique_ptr<platform::PlatformWindow> window = std::make_unique<platform::PlatformWindow>();
    std::unique_ptr<SkinWindow> skin = std::make_unique<SkinWindow>();
    std::array<std::unique_ptr<ImageButton>, 9> tabs;
    TabFaces faces;

    SkinFixture() {
        gui::ApplyWindowFrame(*window, app::MainWindowResource());
        faces = BuildTabFaces(assets::PictureBytes(assets::PictureId::TabStrip));
        skin->AttachWindow(window.get(),
                           {.background = assets::PictureBytes(assets::PictureId::MainBackground),
                            .showClose = true,
                            .showMaximize = false,
                            .showMinimize = true,
                            .drawFrame = true,
                            .fadeEdges = true});
        const std::array<std::string_view, 9> captions = {
            texts::kCaptionHome,  texts::kCaptionFantasy, texts::kCaptionWuxia,
            texts::kCaptionUrban, texts::kCaptionHistory, texts::kCaptionGame,
            texts::kCaptionScifi, texts::kCaptionOther,   texts::kCaptionComplete};
        for (int i = 1; i <= 9; ++i) {
            auto& tab = tabs[static_cast<std::size_t>(i - 1)];
            tab = std::make_unique<ImageButton>();
            tab->Create(skin->GetRegistryIndex(), captions[static_cast<std::size_t>(i - 1)], TabRect(i),
                        faces, 0, {.caption = {.fontSize = 15, .fontName = texts::kFontXingkai}});
            tab->SetOpacity(210);
        }
        tabs[0]->SetSelected();
        window->show();
        skin->Recompose();
    }
    ~SkinFixture() {
        skin->DetachWindow();
        skin.reset();
        for (auto& tab : tabs) tab.reset();
        window.reset();
        WindowRegistry::Instance().Clear();
    }
};

void CheckSize(benchmark::State& state, const SkinFixture& fixture) {
    if (fixture.skin->ComposedLayer().CanvasWidth() != kWidth ||
        fixture.skin->ComposedLayer().CanvasHeight() != kHeight)
        state.SkipWithError("the composed layer is not 714 x 527");
}

// The reference: one plain copy of a 714 x 527 layer holding the composed
// picture, with the copy Present uses.
void CopyComposedLayer(benchmark::State& state) {
    SkinFixture fixture;
    CheckSize(state, fixture);
    SkinCanvas source, target;
    source.CreateSurface(kWidth, kHeight);
    target.CreateSurface(kWidth, kHeight);
    {
        QPainter painter(source.MemDC()->surface);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, *fixture.skin->ComposedLayer().MemDC()->surface);
    }
    for (auto _ : state) {
        source.BltTo(target.MemDC(), 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyComposedLayer)->Unit(benchmark::kMicrosecond);

// One tab's part of the composed layer rebuilt and shown.
void RecomposeOneTab(benchmark::State& state) {
    SkinFixture fixture;
    CheckSize(state, fixture);
    const RectF tab = TabRect(3);
    for (auto _ : state) fixture.skin->Recompose(tab);
}
BENCHMARK(RecomposeOneTab)->Unit(benchmark::kMicrosecond);

// Background, frame and composed layers rebuilt at 714 x 527.
void RebuildLayers(benchmark::State& state) {
    SkinFixture fixture;
    CheckSize(state, fixture);
    for (auto _ : state) fixture.skin->RebuildLayers();
}
BENCHMARK(RebuildLayers)->Unit(benchmark::kMicrosecond);

// 1,000 mouse moves through the window procedure, sweeping along the tab
// row so the hover passes from tab to tab (and back on the way home). With
// argument 1 the same sweep runs 200 pixels lower, over no control: the
// cost of routing alone.
void MouseMovesAcrossTabs(benchmark::State& state) {
    SkinFixture fixture;
    CheckSize(state, fixture);
    const int y = kTabTop + kTabHeight / 2 + (state.range(0) == 1 ? 200 : 0);
    for (auto _ : state) {
        for (int k = 0; k < 1000; ++k) {
            const int step = k % 500;
            const int x = 2 + (k < 500 ? step : 499 - step) * 710 / 500;
            platform::SendMessage(fixture.window.get(), platform::WM_MOUSEMOVE, 0,
                                  platform::MAKELPARAM(x, y));
        }
    }
}
BENCHMARK(MouseMovesAcrossTabs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace novel::skin
