// The skin gallery: one skin window with every control in its states, for
// looking at the skin under a display (or Xvfb) and driving it with the mouse.
//
//   skin-gallery                 shows the window until it is closed
//   skin-gallery --screenshot F  saves a picture of the window to F and exits

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <cstdio>
#include <string>

#include "assets/Pictures.h"
#include "assets/WindowIcon.h"
#include "gdiplus/Startup.h"
#include "platform/BindMethod.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"
#include "runtime/core/Gbk.h"
#include "skin/SkinWindow.h"
#include "skin/TabFaces.h"
#include "skin/WindowRegistry.h"
#include "skin/controls/ImageButton.h"
#include "skin/controls/LinkLabel.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinPanel.h"

using namespace novel;

namespace {

Text G(const char* utf8) { return Utf8ToGbk(utf8); }

// The click routines of the gallery's controls: they write what happened
// into the status line, so a click can be seen.
class GalleryRoutines {
public:
    explicit GalleryRoutines(skin::SkinLabel& status) : status_(status) {}

    std::int32_t TabClicked(std::int32_t index) {
        status_.SetText(G("点击了标签 ") + std::to_string(index));
        return 0;
    }
    std::int32_t ButtonClicked(std::int32_t index) {
        status_.SetText(G("点击了按钮 ") + std::to_string(index));
        return 0;
    }

    // Positions in the method table (1-based, as BindMethod counts).
    enum Slot : int { kRelease = 1, kCopy, kTabClicked, kButtonClicked };
    static std::span<const platform::MethodSlot> Methods() {
        using platform::MethodOf;
        static constexpr platform::MethodSlot kMethods[] = {
            nullptr,
            nullptr,
            MethodOf<GalleryRoutines, &GalleryRoutines::TabClicked>,
            MethodOf<GalleryRoutines, &GalleryRoutines::ButtonClicked>,
        };
        static_assert(platform::SlotHolds(kMethods, kTabClicked,
                                          MethodOf<GalleryRoutines, &GalleryRoutines::TabClicked>));
        static_assert(platform::SlotHolds(kMethods, kButtonClicked,
                                          MethodOf<GalleryRoutines, &GalleryRoutines::ButtonClicked>));
        return kMethods;
    }

private:
    skin::SkinLabel& status_;
};

skin::RectF R(float x, float y, float w, float h) { return skin::MakeRectF(x, y, w, h); }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string screenshot;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--screenshot") screenshot = argv[i + 1];

    std::uintptr_t token = 0;
    gdiplus::GdiplusStartup(token);

    platform::PlatformWindow window;
    window.setWindowIcon(assets::WindowIcon());
    window.setGeometry(80, 80, 600, 420);
    platform::SetWindowText(&window, G("澜舟皮肤控件一览"));

    skin::SkinWindow skinWindow;
    const auto faces = skin::BuildTabFaces(assets::PictureBytes(assets::PictureId::TabStrip));
    skinWindow.AttachWindow(&window, {.background = assets::PictureBytes(assets::PictureId::MainBackground)});
    const int host = skinWindow.GetRegistryIndex();

    skin::SkinLabel status;
    GalleryRoutines routines(status);
    const auto tabClicked = platform::BindMethod(&routines, GalleryRoutines::kTabClicked, 1);
    const auto buttonClicked = platform::BindMethod(&routines, GalleryRoutines::kButtonClicked, 1);

    // Tabs: selected, free, one the pointer will hover, one to click.
    const char* captions[] = {"已选中", "未选中", "悬停", "点我"};
    skin::ImageButton tabs[4];
    for (int i = 0; i < 4; ++i) {
        tabs[i].Create(host, G(captions[i]), R(10 + 81.0f * i, 40, 80, 34), faces, tabClicked,
                       {.caption = {.fontSize = 15, .fontName = G("华文行楷")}});
        tabs[i].SetOpacity(210);
    }
    tabs[0].SetSelected();

    // Labels: plain, glowing, framed. The glowing titles are white in the
    // tabs' font with a dark glow.
    const Text xingkai = G("华文行楷");
    const auto glowTitle = [&xingkai](std::int32_t size) {
        return skin::LabelStyle{.colour = 0xFFFFFFFFu,
                                .letters = {.fontSize = size,
                                            .fontStyle = 0,
                                            .fontName = xingkai,
                                            .glowColour = 0x96000000u,
                                            .glowWidth = 0.5f}};
    };
    skin::SkinLabel plain, glowing, framed;
    plain.Create(host, G("普通标签"), R(14, 92, 120, 24), skin::kPlainText,
                 {.colour = 0xFF1B3A57u, .letters = {.fontSize = 14}});
    glowing.Create(host, G("发光标签"), R(140, 84, 200, 44), skin::kGlowingText, glowTitle(28));
    framed.Create(host, G("带框标签"), R(350, 88, 120, 34), skin::kPlainText,
                  {.colour = 0xFF1B3A57u, .letters = {.fontSize = 14}});
    framed.SetFrame(1);

    // A translucent panel with children of its own.
    skin::SkinPanel panel;
    panel.Create(host, R(10, 140, 300, 230), 0xD2FFFFFFu);
    panel.SetFrame(1);
    const int inner = panel.GetRegistryIndex();
    skin::SkinLabel panelTitle;
    panelTitle.Create(inner, G("面板里的控件"), R(16, 14, 200, 30), skin::kGlowingText, glowTitle(20));
    skin::SkinButton panelButton;
    panelButton.Create(inner, G("搜索"), R(16, 60, 80, 25), buttonClicked);
    // White links that darken under the pointer, as the bookshelf link.
    const skin::LinkStyle shelfLink{
        .normalColour = 0xFFFFFFFFu,
        .hoverColour = 0x64000000u,
        .visitedColour = 0xFFFFFFFFu,
        .letters = {.fontSize = 13, .glowColour = 0x50000000u, .glowWidth = 0.5f, .glowScale = 2}};
    skin::LinkLabel panelLink;
    panelLink.Create(inner, G(">我的书库"), R(110, 62, 80, 20), skin::kGlowingText, skin::kNoAddress,
                     shelfLink);
    skin::SkinLabel panelNote;
    panelNote.Create(inner, G("面板：白色，透明度 210，带框；\n子控件由面板合成后交给窗口。"),
                     R(16, 100, 270, 60), skin::kPlainText,
                     {.colour = 0xFF35556Eu, .letters = {.fontSize = 12}});

    // Buttons and links on the window itself.
    skin::SkinButton button, selectedButton;
    button.Create(host, G("按钮"), R(330, 150, 80, 25), buttonClicked);
    selectedButton.Create(host, G("选中"), R(420, 150, 80, 25), buttonClicked);
    selectedButton.SetSelected();
    skin::LinkLabel blog, hovered;
    blog.Create(host, ">Blog", R(330, 200, 60, 20), skin::kPlainText, "lanzhou-reader.example/blog",
                {.normalColour = 0xFFFFFFFFu, .letters = {.fontSize = 13}});
    hovered.Create(host, G(">链接悬停"), R(400, 200, 100, 20), skin::kGlowingText, skin::kNoAddress,
                   shelfLink);
    status.Create(
        host, G("状态栏：点击控件试试"), R(330, 240, 250, 20), skin::kGlowingText,
        {.colour = 0xFFFFFFFFu, .letters = {.fontSize = 12, .glowColour = 0x32000000u, .glowWidth = 0.5f}});
    skinWindow.Recompose();

    window.show();

    if (screenshot.empty()) return app.exec();

    // Press one tab and put the pointer over another, as a user would (the
    // real pointer moves, so the window sees real mouse events), then take
    // the picture.
    QTimer::singleShot(300, [&] {
        QCursor::setPos(window.mapToGlobal(QPoint(293, 57)));
        platform::SendMessage(&window, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                              platform::MAKELPARAM(293, 57));
    });
    QTimer::singleShot(500, [&] { QCursor::setPos(window.mapToGlobal(QPoint(212, 57))); });
    QTimer::singleShot(900, [&] {
        const bool saved = window.grab().save(QString::fromStdString(screenshot), "PNG");
        if (!saved) std::fprintf(stderr, "skin-gallery: cannot save %s\n", screenshot.c_str());
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
