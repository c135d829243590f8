/*
 * Tests an edit box's text, colour and italic font, and its focus and per-character callbacks,
 * driving real widgets through Qt's test helpers.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "runtime/core/Texts.h"
#include "runtime/gui/EditBox.h"

namespace novel::gui {
namespace {

TEST(EditBoxTest, TextColourAndItalic) {
    EditBox box;
    // The third field of the font asks for italic, which Italic() then reports.
    box.SetBoxFont({kFontNSimSun, 14, true});
    box.SetText(texts::kSearchHint);
    box.SetTextColour(Rgb(128, 128, 128));
    EXPECT_EQ(box.GetText(), Text(texts::kSearchHint));
    EXPECT_EQ(box.TextColour(), Rgb(128, 128, 128));
    EXPECT_TRUE(box.Italic());
    EXPECT_EQ(box.font().pixelSize(), 14);

    box.SetItalic(false);
    box.SetTextColour(Rgb(0, 0, 0));
    EXPECT_FALSE(box.Italic());
    EXPECT_EQ(box.font().pixelSize(), 14);  // switching italic keeps the size
    // The colour set through SetTextColour shows in the widget palette's Text role, not only
    // through TextColour().
    EXPECT_EQ(box.palette().color(QPalette::Text), QColor(0, 0, 0));
}

TEST(EditBoxTest, FocusAndCharacterEvents) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new EditBox;
    auto* other = new EditBox;
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Focus starts on the other box, so the later setFocus on box raises exactly one "got" event.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 5000));

    std::vector<std::string> events;
    std::vector<int> codes;
    box->onGotFocus = [&] { events.push_back("got"); };
    box->onLostFocus = [&] { events.push_back("lost"); };
    // Callbacks are attached only after the first focus move, so that move is not recorded.
    box->onCharTyped = [&](int code) { codes.push_back(code); };

    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 5000));
    QTest::keyClicks(box, "ab");
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter);  // the keypad's Enter
    QTest::keyClick(box, Qt::Key_Shift);  // types nothing
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 5000));

    EXPECT_EQ(events, (std::vector<std::string>{"got", "lost"}));
    // Backspace arrives as 8, and both Return and the keypad's Enter arrive as 13. Shift gives no
    // code, so five codes are expected for six key presses.
    EXPECT_EQ(codes, (std::vector<int>{'a', 'b', 8, 13, 13}));
    // The key reached the box before the event: the text is already there.
    EXPECT_EQ(box->GetText(), "a");
}

}  // namespace
}  // namespace novel::gui
