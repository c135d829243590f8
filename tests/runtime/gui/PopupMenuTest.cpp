/*
 * Checks that a popup menu numbers its items from zero in the order they are added, reports a
 * keyboard choice through onItemClicked by that number, and closes on Escape without calling it.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "runtime/core/Texts.h"
#include "runtime/gui/PopupMenu.h"

namespace novel::gui {
namespace {

TEST(PopupMenuTest, ChosenItemArrivesByItsNumber) {
    PopupMenu menu;
    EXPECT_EQ(menu.AddItem(texts::kMenuRead), 0);
    EXPECT_EQ(menu.AddItem(texts::kMenuAddToShelf), 1);
    EXPECT_EQ(menu.actions().at(1)->text(), QString::fromUtf8("加入书库"));

    std::vector<int> clicked;
    menu.onItemClicked = [&](int item) { clicked.push_back(item); };

    // Choose the second item with the keyboard, as a user would.
    menu.PopupAt(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
    // From no highlight the first Down reaches item 0 and the second reaches item 1, so Return
    // must report 1.
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }, 5000));
    EXPECT_EQ(clicked, std::vector<int>{1});

    // Escape closes it without a choice.
    menu.PopupAtMouse();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
    QTest::keyClick(&menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }, 5000));
    // There is still one entry, so Escape added nothing to clicked.
    EXPECT_EQ(clicked, std::vector<int>{1});
}

}  // namespace
}  // namespace novel::gui
