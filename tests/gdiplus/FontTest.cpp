/*
 * Tests the font wrappers: GpFontFamily lookup by name, GpFont creation, and GpFontCollection
 * listing of installed families. Names arrive as GBK text and are converted to UTF-8 before they
 * are checked against Qt's QFontDatabase family list. After a failing call, the global LastStatus
 * is read to check which error was recorded.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>

#include "gdiplus/GpFont.h"
#include "gdiplus/GpFontCollection.h"
#include "gdiplus/GpFontFamily.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"

namespace novel::gdiplus {
namespace {

// Qt lists families in UTF-8, so the GBK name is converted first and compared without regard to
// letter case.
bool Installed(const Text& gbkFamily) {
    return QFontDatabase::families().contains(QString::fromStdString(GbkToUtf8(gbkFamily)),
                                              Qt::CaseInsensitive);
}

TEST(GpFontFamily, SystemNamesResolveToInstalledFamilies) {
    const std::string_view names[] = {texts::kFontYahei, texts::kFontSong, texts::kFontNewSong,
                                      texts::kFontXingkai};
    for (std::string_view name : names) {
        GpFontFamily family;
        // Each system font name must resolve to some family that is actually installed, not
        // necessarily one of the same name.
        ASSERT_TRUE(family.CreateFontFamilyFromName(name)) << GbkToUtf8(name);
        EXPECT_TRUE(Installed(family.GetFamilyName())) << GbkToUtf8(family.GetFamilyName());
    }
    // An installed family is taken by its own name, in any letter case.
    GpFontFamily direct;
    // Lookup ignores letter case and reports the installed spelling.
    ASSERT_TRUE(direct.CreateFontFamilyFromName("dejavu sans"));
    EXPECT_EQ(direct.GetFamilyName(), "DejaVu Sans");
}

TEST(GpFontFamily, AnUnknownNameFailsSoCallersCanFallBack) {
    GpFontFamily family;
    EXPECT_FALSE(family.CreateFontFamilyFromName("No Such Family 123"));
    EXPECT_EQ(LastStatus, FontFamilyNotFound);
    // A failed lookup leaves no native family behind.
    EXPECT_EQ(family.GetNative(), nullptr);

    GpFont font;
    EXPECT_FALSE(font.CreateFontByName("No Such Family 123", 12, 0, UnitWorld));
    EXPECT_EQ(LastStatus, FontFamilyNotFound);
    ASSERT_TRUE(font.CreateFontByName(texts::kFontXingkai, 15, FontStyleBold, UnitWorld));
    EXPECT_EQ(font.GetFontSize(), 15);
    EXPECT_EQ(font.GetFontStyle(), FontStyleBold);
    // The font's line height must exceed its 15-unit em size.
    EXPECT_GT(font.GetFontHeight(), 15);
}

TEST(GpFontCollection, FamilyListFillsTheRequestedCount) {
    GpFontCollection installed;
    ASSERT_TRUE(installed.NewInstalledFontCollection());
    const std::int32_t total = installed.GetFontCollectionFamilyCount();
    ASSERT_GE(total, 3);

    std::vector<GpFontFamily> families;
    // A requested count of zero returns nothing and records InvalidParameter.
    EXPECT_EQ(installed.GetFontCollectionFamilyList(0, families), 0);
    EXPECT_EQ(LastStatus, InvalidParameter);

    EXPECT_EQ(installed.GetFontCollectionFamilyList(3, families), 3);
    ASSERT_EQ(families.size(), 3u);
    for (const GpFontFamily& f : families) EXPECT_TRUE(Installed(f.GetFamilyName()));

    // Asking for more than there are: the wrappers beyond stay empty.
    EXPECT_EQ(installed.GetFontCollectionFamilyList(total + 2, families), total);
    // The vector holds the requested count, so the extra entries past the installed total keep no
    // native family.
    EXPECT_EQ(families.back().GetNative(), nullptr);
}

}  // namespace
}  // namespace novel::gdiplus
