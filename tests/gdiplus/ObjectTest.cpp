/*
 * Checks the lifetime rules shared by the drawing wrappers. Deleting or disposing an empty wrapper
 * returns false without touching LastStatus. Creating a bitmap sets the native handle and
 * disposing it clears it again. Moving a pen hands its handle to the new object. LastStatus is
 * kept separately for each thread.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "gdiplus/GpBitmap.h"
#include "gdiplus/GpFont.h"
#include "gdiplus/GpFontFamily.h"
#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpImageAttributes.h"
#include "gdiplus/GpPath.h"
#include "gdiplus/GpPen.h"
#include "gdiplus/GpSolidBrush.h"
#include "gdiplus/GpStringFormat.h"

namespace novel::gdiplus {
namespace {

TEST(GpObject, DisposingAnEmptyWrapperReturnsFalseAndLeavesTheStatus) {
    GpBitmap bitmap;
    GpGraphics graphics;
    GpPen pen;
    GpSolidBrush brush;
    GpFontFamily family;
    GpFont font;
    GpPath path;
    GpImageAttributes attributes;
    GpStringFormat format;
    // The wrappers are never created, so every one of these calls acts on an empty wrapper.
    const std::function<bool()> disposers[] = {
        [&] { return bitmap.DisposeImage(); },
        [&] { return graphics.DeleteGraphics(); },
        [&] { return pen.DeletePen(); },
        [&] { return brush.DeleteBrush(); },
        [&] { return family.DeleteFontFamily(); },
        [&] { return font.DeleteFont(); },
        [&] { return path.DeletePath(); },
        [&] { return attributes.DisposeImageAttributes(); },
        [&] { return format.DeleteStringFormat(); },
    };
    for (std::size_t i = 0; i < std::size(disposers); ++i) {
        // The status is set to a non-Ok value before each call, so a dispose that wrote any status
        // at all, Ok included, would be caught.
        LastStatus = OutOfMemory;
        EXPECT_FALSE(disposers[i]()) << i;
        EXPECT_EQ(LastStatus, OutOfMemory) << i;
    }
}

TEST(GpObject, CreateAndDisposeSetAndClearTheHandle) {
    GpBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromScan0(4, 3));
    EXPECT_NE(bitmap.GetNative(), nullptr);
    EXPECT_EQ(LastStatus, Ok);
    EXPECT_TRUE(bitmap.DisposeImage());
    EXPECT_EQ(bitmap.GetNative(), nullptr);

    // A failed create leaves the wrapper empty with the failure's status.
    EXPECT_FALSE(bitmap.CreateBitmapFromScan0(0, 3));
    EXPECT_EQ(bitmap.GetNative(), nullptr);
    EXPECT_EQ(LastStatus, InvalidParameter);
}

TEST(GpObject, MovingHandsTheHandleOver) {
    GpPen pen;
    ASSERT_TRUE(pen.CreatePen1(0xFF112233, 2.0f));
    void* handle = pen.GetNative();
    GpPen moved(std::move(pen));
    EXPECT_EQ(moved.GetNative(), handle);
    // The moved-from pen holds no handle, while the new pen keeps the same pointer and colour.
    EXPECT_EQ(pen.GetNative(), nullptr);
    EXPECT_EQ(moved.GetPenColor(), 0xFF112233u);
}

TEST(LastStatus, IsKeptPerThread) {
    LastStatus = Ok;
    std::thread worker([] {
        GpBitmap bitmap;
        // Negative sizes fail only on the worker thread. The main thread's status set just above
        // must still read Ok after the join.
        bitmap.CreateBitmapFromScan0(-1, -1);
        EXPECT_EQ(LastStatus, InvalidParameter);
    });
    worker.join();
    EXPECT_EQ(LastStatus, Ok);
}

}  // namespace
}  // namespace novel::gdiplus
