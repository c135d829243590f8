/*
 * Tests a picture box that draws a decoded image at its top-left corner, and that animates a list
 * of frames only while the box is actually visible.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTest>

#include "runtime/gui/PictureBox.h"

namespace novel::gui {
namespace {

// A 20 by 10 solid image, smaller than the 40 by 40 box, so pixels past it show what lies beneath.
QImage Filled(QColor colour) {
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(PictureBoxTest, ShowsAnEncodedPictureAtItsCorner) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Filled(Qt::red).save(&buffer, "PNG"));

    PictureBox box;
    box.resize(40, 40);
    // Bytes that do not decode are rejected and leave no frame behind.
    EXPECT_FALSE(box.SetPicture("not a picture"));
    EXPECT_EQ(box.FrameCount(), 0);
    ASSERT_TRUE(box.SetPicture(std::string_view(png.constData(), static_cast<std::size_t>(png.size()))));
    EXPECT_EQ(box.FrameCount(), 1);

    QImage shown(40, 40, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::white);
    box.render(&shown, {}, {}, QWidget::DrawChildren);
    // The point (5,5) lies inside the 20 by 10 picture drawn at the corner; (30,30) lies outside
    // it.
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(30, 30)), QColor(Qt::white));  // outside the picture the box is transparent
}

TEST(PictureBoxTest, AnimatesOnlyWhileShown) {
    QWidget window;
    window.resize(100, 100);
    auto* box = new PictureBox(&window);
    box->SetAnimation({Filled(Qt::red), Filled(Qt::green), Filled(Qt::blue)}, 10);
    EXPECT_FALSE(box->Animating());  // not shown yet

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(box->Animating());
    // Seeing frame 1 and then frame 0 again shows the frames advance and wrap after the last of
    // the three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->CurrentFrame() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->CurrentFrame() == 0; }, 10000));  // wraps around

    box->hide();
    EXPECT_FALSE(box->Animating());
    // Once the box is hidden, the current frame must not change during the wait.
    const int stopped = box->CurrentFrame();
    QTest::qWait(50);
    EXPECT_EQ(box->CurrentFrame(), stopped);

    // Hiding the parent stops it too; showing it again resumes.
    box->show();
    EXPECT_TRUE(box->Animating());
    // Hiding the parent window stops the animation even though the box itself is still marked
    // shown.
    window.hide();
    EXPECT_FALSE(box->Animating());
    window.show();
    EXPECT_TRUE(box->Animating());
}

}  // namespace
}  // namespace novel::gui
