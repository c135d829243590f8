/*
 * Tests the shown-script conversion on two fixtures. In the main window, a keyword typed in
 * traditional characters goes out in the site's simplified script and finds the demo catalog's
 * book, while the list keeps the site's own text. In the reader, picking a script in the settings
 * panel serves the shown chapter again converted. The window title and the list cell change, while
 * the page file on disk and the row names in state keep the site's bytes. The choice is written to
 * the settings file, and picking Off restores the simplified text.
 */
#include <QComboBox>
#include <QTest>

#include "app/ReadingSettingsPanel.h"
#include "app/Search.h"
#include "app/ShownScript.h"
#include "demo/DemoServer.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Settings.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/ReaderFixture.h"

namespace novel::app {
namespace {

// A search typed in traditional characters finds the simplified book of
// the demo library: the keyword goes out in the site's script.
class ShownScriptSearchTest : public maintest::MainWindowTest {};

TEST_F(ShownScriptSearchTest, ASearchTypedInTraditionalFindsTheSimplifiedBook) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForWorkers());
    // The converter is shared and asserted non-null before use.
    const ScriptConverter* s2t = SharedConverter(ScriptMode::S2t);
    ASSERT_NE(s2t, nullptr);
    const demo::DemoBook* found = nullptr;
    std::string traditional;
    // Takes the first catalog title that S2t actually changes, so the typed keyword differs from
    // the title the site holds.
    for (const demo::DemoBook& book : P().demo->Site().Catalog().Books()) {
        traditional = *s2t->ConvertUtf8(book.title);
        if (traditional != book.title) {
            found = &book;
            break;
        }
    }
    ASSERT_NE(found, nullptr);
    // The box holds GB18030 bytes, so the UTF-8 conversion is encoded before it is typed.
    SearchBox().SetText(Utf8ToGb18030(traditional));
    RequestSearch(P(), P().mainWindow->skin.searchButton->GetControlIndex());
    ASSERT_TRUE(WaitForWorkers());
    const NovelRows& rows = P().state.ResultRows;
    ASSERT_GE(rows.Rows(), 1u);
    bool listed = false;
    // Any row whose GBK name matches is enough; the search may list more than one.
    for (std::size_t r = 1; r <= rows.Rows(); ++r)
        listed = listed || rows.Row(r).name == Utf8ToGbk(found->title);
    EXPECT_TRUE(listed) << found->title;
    EXPECT_TRUE(ListShowsResultRows());  // setting off: the rows as the site sent them
}

// 简繁转换 in the settings panel: the page shown is served again converted,
// at once; the page file, the list's rows kept and settings.ini say what
// they said, but for the setting itself.
class ShownScriptReaderTest : public testing::ReaderTest {};

// Asks the pane's page for its body's visible text, or an empty string when there is no body, and
// trims it for exact comparison.
QString PageText(gui::BrowserPane& pane) {
    return testing::AskPage(pane, QStringLiteral("document.body ? document.body.innerText : ''"))
        .toString()
        .trimmed();
}

TEST_F(ShownScriptReaderTest, TheSettingConvertsTheChapterShownAndTheListRows) {
    ServeShownPages(program_.state.shownScript, HtmlFolder(folder_));
    ReaderWindow* reader = OpenBook("Book", site_.Base() + "/b3/index.html");
    ASSERT_NE(reader, nullptr);
    // The row the list shows, named as a simplified site names it.
    program_.state.ResultRows.Row(1).name = Utf8ToGbk("头发");
    program_.mainWindow->ShowRows(program_.state.ResultRows);
    // Written as GBK bytes, with words whose Taiwan forms differ in characters and wording (头发 to
    // 頭髮, 软件 to 軟體), so the conversion is visible.
    const Text page = Utf8ToGbk(
        "<html><title>第一章 头发</title><body><div id=\"content\">"
        "他的头发白了，软件里的后台数据也不见了。</div></body></html>");
    ASSERT_TRUE(WriteWholeFile(JoinPath(HtmlFolder(folder_), kChapterPageName), page));
    reader->ShowPage(kChapterPageName);
    const QString simplified = QString::fromUtf8("他的头发白了，软件里的后台数据也不见了。");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return PageText(*reader->Pane()) == simplified; }, testing::kDeadlineMs));

    reader->ToggleSettings();
    QComboBox* box = reader->SettingsPanel()->ScriptBox();
    ASSERT_EQ(box->currentData().toInt(), static_cast<int>(ShownScript::Off));
    // Only the combo box changes here; the reconverted page is waited for below.
    box->setCurrentIndex(box->findData(static_cast<int>(ShownScript::Taiwan)));
    const ScriptConverter* s2tw = SharedConverter(ScriptMode::S2tw);
    ASSERT_NE(s2tw, nullptr);
    const QString taiwan = QString::fromStdString(*s2tw->ConvertUtf8(simplified.toStdString()));
    // Guards against an unchanged result, which would let the wait below pass without any
    // conversion.
    ASSERT_TRUE(taiwan.contains(QString::fromUtf8("頭髮")) && taiwan.contains(QString::fromUtf8("軟體")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PageText(*reader->Pane()) == taiwan; }, testing::kDeadlineMs))
        << PageText(*reader->Pane()).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader->windowTitle() == QString::fromUtf8("第一章 頭髮"); },
                                testing::kDeadlineMs));
    EXPECT_EQ(ReadSettingValues(folder_).at("convert"), "s2tw");
    EXPECT_EQ(ReadShownScript(folder_), ShownScript::Taiwan);
    // Conversion happens when the page is served; the file keeps its GBK bytes.
    EXPECT_EQ(PageFile(kChapterPageName), page);
    EXPECT_EQ(program_.state.ResultRows.Row(1).name, Utf8ToGbk("头发"));
    // The list cell shows the converted name as GB18030, while the state row above keeps the
    // site's GBK name.
    EXPECT_EQ(program_.mainWindow->controls.resultList->CellText(0, 1), Utf8ToGb18030("頭髮"));

    // Switching back to Off must undo the page, the list cell and the stored setting.
    box->setCurrentIndex(box->findData(static_cast<int>(ShownScript::Off)));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return PageText(*reader->Pane()) == simplified; }, testing::kDeadlineMs));
    EXPECT_EQ(program_.mainWindow->controls.resultList->CellText(0, 1), Utf8ToGbk("头发"));
    EXPECT_EQ(ReadShownScript(folder_), ShownScript::Off);
}

}  // namespace
}  // namespace novel::app
