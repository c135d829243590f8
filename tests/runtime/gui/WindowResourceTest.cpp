/*
 * Tests that a constant table of control rows becomes a window and its named controls, and that
 * font names resolve to installed families. ApplyWindowFrame sets the window's geometry and
 * caption from the resource. WindowControls then builds each row on the window, or on the control
 * the row names as parent, and answers lookups by name; Get also checks the kind of control asked
 * for.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QHeaderView>

#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/EditBox.h"
#include "runtime/gui/PictureBox.h"
#include "runtime/gui/PopupMenu.h"
#include "runtime/gui/WindowResource.h"

// The table names only the members a control sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace novel::gui {
namespace {

// A window resource makes its controls in table order, on the window or on
// the control named as parent, and finds them by name and kind.
TEST(WindowResourceTest, MakesTheTableControlsAndFindsThemByName) {
    // These arrays are static because a constexpr row can only point at storage with static
    // lifetime.
    static constexpr ListColumn kColumns[] = {{"A", 40}, {"B", 60}};
    static constexpr std::string_view kItems[] = {"one", "two", "three"};
    // Members a row does not name take their defaults. The edit row names box as its parent, and
    // box is built before it.
    static constexpr ControlResource kRows[] = {
        {.kind = ControlKind::PictureBox,
         .name = "box",
         .left = 5,
         .top = 6,
         .width = 80,
         .height = 40,
         .visible = false},
        {.kind = ControlKind::EditBox,
         .name = "edit",
         .left = 1,
         .top = 2,
         .width = 30,
         .height = 20,
         .parent = "box",
         .text = "hi"},
        {.kind = ControlKind::ListView,
         .name = "list",
         .left = 0,
         .top = 50,
         .width = 100,
         .height = 90,
         .columns = kColumns},
        {.kind = ControlKind::PopupMenu, .name = "menu", .items = kItems},
    };
    constexpr WindowResource kResource{
        .left = 10, .top = 20, .width = 300, .height = 200, .caption = "caption", .controls = kRows};

    QWidget window;
    ApplyWindowFrame(window, kResource);
    EXPECT_EQ(window.geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("caption"));

    const WindowControls made(kResource, window);
    auto* box = made.Get<PictureBox>("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QRect(box->Left(), box->Top(), box->Width(), box->Height()), QRect(5, 6, 80, 40));
    EXPECT_FALSE(box->Visible());
    auto* edit = made.Get<EditBox>("edit");
    ASSERT_NE(edit, nullptr);
    // The parent name was resolved, so the edit box sits inside the picture box rather than on the
    // window.
    EXPECT_EQ(edit->parentWidget(), box);
    EXPECT_EQ(edit->GetText(), Text("hi"));
    auto* list = made.Get<ListView>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->columnCount(), 2);
    // Section 1 is column B, whose table width is 60.
    EXPECT_EQ(list->header()->sectionSize(1), 60);
    auto* menu = made.Get<PopupMenu>("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ItemCount(), 3);
    // An unknown name, or a known one asked for as another kind, is nothing.
    EXPECT_EQ(made.Find("nothing"), nullptr);
    // box exists but is a PictureBox, so asking for it as an EditBox yields null.
    EXPECT_EQ(made.Get<EditBox>("box"), nullptr);
}

TEST(FontsTest, SystemNamesResolveToInstalledFamilies) {
    // Nope stands for an unknown name; the test requires it too to map to a family that is
    // installed.
    for (const std::string_view name :
         {kFontYaHei, kFontSimSun, kFontNSimSun, kFontXingKai, std::string_view("Nope")}) {
        const QString family = ResolveFontFamily(name);
        EXPECT_FALSE(family.isEmpty());
        EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
    }
}

}  // namespace
}  // namespace novel::gui
