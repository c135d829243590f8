#include <QAction>

#include "app/ReaderWindow.h"
#include "app/SourceChoice.h"
#include "demo/DemoServer.h"
#include "library/Bookshelf.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/LocalPages.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"
#include "tests/app/MainWindowFixture.h"

// The choice of site source in the window, on the demo library's two sites:
// the tabs, the lists, the books and the chapters follow the chosen source,
// and characters GBK lacks reach the screen.
namespace novel::app::maintest {
namespace {

constexpr int kPaneDeadlineMs = 90000;
// Characters GBK lacks, as the second site writes them.
const QString kJi = QString::fromUtf8("\xF0\xA0\xAE\xB7");  // 𠮷

class SourceChoiceTest : public MainWindowTest {
protected:
    // The program with `source` chosen, as settings.ini or --source chooses it.
    void StartWithSource(const std::string& source, bool noGap = false) {
        ASSERT_TRUE(folder_.isValid());
        Settings settings;
        settings.programFolder = Folder();
        settings.source = source;
        if (noGap) settings.requestGapLowMs = settings.requestGapHighMs = 0;
        settings.noticeHost = "127.0.0.1";
        settings.noticePort = site_.Port();
        program_ = std::make_unique<Program>();
        program_->showMessage = [this](const Text& text, bool icon) { OnMessage(text, icon); };
        std::string error;
        ASSERT_TRUE(PrepareProgram(*program_, settings, error)) << error;
        CreateMainWindow(*program_);
    }

    // The first book of the first category, selected, with the store in use.
    void SelectFirstBookWithAStore() {
        ASSERT_TRUE(P().store && P().store->HasStore());
        ClickTab(2);
        ASSERT_TRUE(WaitForWorkers());
        ASSERT_GT(List().RowCount(), 0);
        List().SetSelectedRow(0);
    }

    std::size_t SecondSite() {
        const auto& sources = P().state.sources.sources;
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (sources[i].demoSite == 2) return i;
        ADD_FAILURE() << "the second demo site has no source";
        return 0;
    }

    std::vector<Text> TabCaptionsShown() {
        std::vector<Text> captions;
        for (const auto& tab : P().mainWindow->skin.categoryTabs) captions.push_back(tab->GetCaption());
        return captions;
    }

    // The list cell as the reader sees it (UTF-16).
    QString ShownCell(int row, int column) { return List().model()->index(row, column).data().toString(); }
};

TEST_F(SourceChoiceTest, TheSourceMenuSwitchesCaptionsListsAndTheSetting) {
    StartWithSource("");
    ASSERT_FALSE(HasFatalFailure());
    // The built-in source: the tabs as they always were.
    const std::vector<Text> builtIn = {
        Text(texts::kCaptionHome),  Text(texts::kCaptionFantasy), Text(texts::kCaptionWuxia),
        Text(texts::kCaptionUrban), Text(texts::kCaptionHistory), Text(texts::kCaptionGame),
        Text(texts::kCaptionScifi), Text(texts::kCaptionOther),   Text(texts::kCaptionComplete)};
    EXPECT_EQ(TabCaptionsShown(), builtIn);

    // The menu lists every source, the chosen one checked; picking the
    // second site switches to it.
    // A click on the source link beside the bookshelf link pops it up.
    ClickAt(1 + 450 + 30, 83 + 152 + 10);
    auto* menu = Window().findChild<gui::PopupMenu*>(QStringLiteral("sourceMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    const std::size_t second = SecondSite();
    ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(P().state.sources.sources.size()));
    EXPECT_FALSE(menu->actions().at(static_cast<qsizetype>(second))->isChecked());
    ClickTab(2);  // away from home, so that switching has somewhere to return from
    ASSERT_TRUE(WaitForWorkers());
    menu->actions().at(static_cast<qsizetype>(second))->trigger();

    const Source& chosen = P().state.sources.sources[second];
    EXPECT_EQ(P().state.source.name, chosen.name);
    std::vector<Text> expected = {Text(texts::kCaptionHome)};
    for (const SourceCategory& category : chosen.categories) expected.push_back(category.caption);
    expected.resize(9);
    EXPECT_EQ(TabCaptionsShown(), expected);
    EXPECT_NE(TabCaptionsShown(), builtIn);
    EXPECT_TRUE(P().mainWindow->OnHomePage());
    EXPECT_NE(ReadWholeFile(JoinPath(Folder(), kSettingsFileName)).value_or("").find("source=" + chosen.stem),
              std::string::npos);
    ShowSourceMenu(P(), QPoint(100, 100));
    EXPECT_TRUE(menu->actions().at(static_cast<qsizetype>(second))->isChecked());
    menu->hide();

    // Its first category, from its own site, with a name GBK cannot hold.
    ClickTab(2);
    ASSERT_TRUE(WaitForWorkers());
    ASSERT_GT(List().RowCount(), 1);
    EXPECT_TRUE(ListShowsResultRows());
    EXPECT_NE(P().state.ResultRows.Row(1).address.find(P().demo->SecondBaseAddress()), std::string::npos);
    bool shown = false;
    for (int r = 0; r < List().RowCount(); ++r) shown = shown || ShownCell(r, 1).contains(kJi);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SourceChoiceTest, ABookOfTheSecondSiteOpensWithItsSourceAndKeepsEveryCharacter) {
    StartWithSource("yunge");
    ASSERT_FALSE(HasFatalFailure());
    ClickTab(2);
    ASSERT_TRUE(WaitForWorkers());
    const Text ji = Utf8ToGb18030("\xF0\xA0\xAE\xB7");
    int row = -1;
    for (std::size_t r = 1; r <= P().state.ResultRows.Rows() && row < 0; ++r)
        if (P().state.ResultRows.Row(r).name.find(ji) != Text::npos) row = static_cast<int>(r) - 1;
    ASSERT_GE(row, 0);
    const Text name = P().state.ResultRows.Row(static_cast<std::size_t>(row) + 1).name;
    List().SetSelectedRow(row);
    OpenSelectedBook(P());
    ReaderWindow* reader = P().readerWindow.data();
    ASSERT_NE(reader, nullptr);
    // The contents page names the book; the reader window takes its title
    // from the page as the browser decoded it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->windowTitle().contains(kJi); }, kPaneDeadlineMs))
        << reader->windowTitle().toStdString();
    EXPECT_EQ(reader->windowTitle(), gui::ToDisplay(name));
    const Path html = HtmlFolder(Folder());
    const Text contents = ReadWholeFile(JoinPath(html, kTocPageName)).value_or("");
    EXPECT_NE(contents.find(ji), std::string::npos);
    EXPECT_NE(contents.find(Utf8ToGb18030("\xF0\xAA\x9A\xA5")), std::string::npos);  // 𪚥 in titles
    // Every chapter of this book is read with the second site's source.
    ASSERT_GT(P().state.ChapterList.Rows(), 1u);
    EXPECT_EQ(P().state.bookSource.name, P().state.source.name);

    // The first chapter, joined from its two pages, its ad line cut.
    reader->Pane()->Navigate(gui::LocalFolderAddress() + "12345678" + Text(kChapterLinkMarker) + "1");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return reader->Pane()->Url().path().endsWith(QLatin1String(kChapterPageName)); },
        kPaneDeadlineMs));
    const Text chapter = ReadWholeFile(JoinPath(html, kChapterPageName)).value_or("");
    EXPECT_NE(chapter.find(Utf8ToGb18030("\xF0\xA0\xAE\xB7\xF0\xAA\x9A\xA5"
                                         "2026")),
              std::string::npos);
    EXPECT_EQ(chapter.find(Utf8ToGb18030("www.yunge.test")), std::string::npos);
    reader->close();
}

// The chapter store keeps a second-site book's chapters as its own source
// cuts them: the chapter read, and those fetched ahead, joined from their
// two pages; a stored chapter is shown as the same bytes.
TEST_F(SourceChoiceTest, ASecondSiteBookIsReadThroughTheStoreAndFetchedAhead) {
    StartWithSource("yunge");
    ASSERT_FALSE(HasFatalFailure());
    SelectFirstBookWithAStore();
    ASSERT_FALSE(HasFatalFailure());
    OpenSelectedBook(P());
    ReaderWindow* reader = P().readerWindow.data();
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return P().state.ChapterList.Rows() > 4; }, kPaneDeadlineMs));
    const ChapterRows chapters = P().state.ChapterList;
    const Path html = HtmlFolder(Folder());
    const auto show = [&](int k) {
        ASSERT_TRUE(WriteWholeFile(JoinPath(html, kChapterPageName), "stale"));
        reader->Pane()->Navigate(gui::LocalFolderAddress() + "12345678" + Text(kChapterLinkMarker) +
                                 std::to_string(k));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ReadWholeFile(JoinPath(html, kChapterPageName)).value_or("stale") != "stale"; },
            kPaneDeadlineMs));
    };
    show(1);
    ASSERT_FALSE(HasFatalFailure());
    const Text first = ReadWholeFile(JoinPath(html, kChapterPageName)).value_or("");

    StoreOpenResult opened = ChapterStore::Open(JoinPath(Folder(), kStoreFileName));
    ASSERT_TRUE(opened.store) << opened.status.message;
    ChapterStore& store = *opened.store;
    const Text ji = Utf8ToGb18030(
        "\xF0\xA0\xAE\xB7\xF0\xAA\x9A\xA5"
        "2026");
    const auto joined = [&](std::size_t row) {
        const auto stored = store.Chapter(chapters.Row(row).address);
        if (!stored) return false;
        const Text& text = stored->text;
        return text.find(ji) != Text::npos && text.find(ji, text.find(ji) + 1) != Text::npos &&
               text.find(Utf8ToGb18030("www.yunge.test")) == Text::npos;
    };
    // Chapter 1 as it was shown, and the three after it fetched ahead.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return joined(1) && joined(2) && joined(3) && joined(4); }, kPaneDeadlineMs));
    EXPECT_EQ(SourceChapterPage(P().state.bookSource, chapters.Row(1).title,
                                store.Chapter(chapters.Row(1).address)->text),
              first);

    // Chapter 2 from the store: the page a fetch builds.
    show(2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ReadWholeFile(JoinPath(html, kChapterPageName)).value_or(""),
              FetchChapterPage(P().state.bookSource, chapters.Row(2).address, chapters.Row(2).title).page);
    reader->close();
}

// "下载全书" on a second-site row keeps every chapter the way that site
// splits it: both halves joined, ad lines cut, characters GBK lacks kept.
TEST_F(SourceChoiceTest, ASecondSiteBookDownloadsWholeFromTheListMenu) {
    StartWithSource("yunge", true);
    ASSERT_FALSE(HasFatalFailure());
    SelectFirstBookWithAStore();
    ASSERT_FALSE(HasFatalFailure());
    messages_.clear();
    P().mainWindow->controls.menu->onItemClicked(main_window::kMenuItemDownload);
    ASSERT_TRUE(WaitFor([&] { return !messages_.empty(); }, kPaneDeadlineMs));
    EXPECT_NE(messages_.back().text.find(texts::kDownloadDone), Text::npos) << messages_.back().text;
    ASSERT_TRUE(WaitFor([&] { return P().bookWork.jobs.empty() && P().workers.Running() == 0; }));

    StoreOpenResult opened = ChapterStore::Open(JoinPath(Folder(), kStoreFileName));
    ASSERT_TRUE(opened.store) << opened.status.message;
    const Text book = P().state.ResultRows.Row(1).address;
    const ChapterRows contents = opened.store->Contents(book);
    ASSERT_GT(contents.Rows(), 4u);
    const Text ji = Utf8ToGb18030("\xF0\xA0\xAE\xB7");
    for (std::size_t r = 1; r <= contents.Rows(); ++r) {
        const auto stored = opened.store->Chapter(contents.Row(r).address);
        ASSERT_TRUE(stored) << r;
        const Text& text = stored->text;
        EXPECT_NE(text.find(ji), Text::npos) << r;
        EXPECT_NE(text.find(ji, text.find(ji) + 1), Text::npos) << r << ": the second half is missing";
        EXPECT_EQ(text.find(Utf8ToGb18030("www.yunge.test")), Text::npos) << r;
    }
}

// The check for updates reads every shelf book with its own source, also
// when a book on the shelf before it is there twice or has no address.
TEST_F(SourceChoiceTest, TheUpdateCheckCutsEachShelfBookWithItsOwnSource) {
    StartWithSource("", true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(P().store && P().store->HasStore());
    const SourceLoad& second = P().state.sources.Load(SecondSite());
    ASSERT_TRUE(second.Ok());
    const Text first = FetchCategoryRows(P().demo->BaseAddress(), 2).rows.Row(1).address;
    const Text other =
        FetchCategoryRows(*second.source, P().demo->SecondBaseAddress(), 2).rows.Row(1).address;
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(other.empty());
    const Path shelf = JoinPath(Folder(), kBookshelfFileName);
    for (const Text& address : {first, first, Text(), other})
        ASSERT_TRUE(AppendBookRecord(shelf, {"Book", address, "", "", "", "", ""}));
    LoadBookshelf(P());
    List().SetSelectedRow(0);
    P().mainWindow->controls.menu->onItemClicked(main_window::kMenuItemCheckUpdates);
    ASSERT_TRUE(WaitFor([&] { return !messages_.empty(); }, kPaneDeadlineMs));
    EXPECT_EQ(messages_.back().text, Text(texts::kShelfCheckNone));
    ASSERT_TRUE(WaitFor([&] { return P().bookWork.jobs.empty() && P().workers.Running() == 0; }));
    // Each book's contents as its own source reads them.
    StoreOpenResult opened = ChapterStore::Open(JoinPath(Folder(), kStoreFileName));
    ASSERT_TRUE(opened.store) << opened.status.message;
    Random random;
    const ChapterRows otherContents =
        OpenBookContents(*second.source, "Book", other, Folder(), random).chapters;
    ASSERT_GT(otherContents.Rows(), 1u);
    EXPECT_EQ(opened.store->Contents(other), otherContents);
    EXPECT_EQ(opened.store->Contents(first),
              OpenBookContents(BuiltInSource(), "Book", first, Folder(), random).chapters);
}

TEST_F(SourceChoiceTest, ABadSourceFileIsReportedOnceAndTheBuiltInSourceRead) {
    const Path sources = UserSourcesFolder(Folder());
    ASSERT_TRUE(MakeFolders(sources));
    ASSERT_TRUE(WriteWholeFile(JoinPath(sources, "broken.json"), "{\"name\": \"broken\", "));
    StartWithSource("broken");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([&] { return !messages_.empty(); }));
    ClickTab(2);
    ASSERT_TRUE(WaitForWorkers());
    ASSERT_EQ(messages_.size(), 1u);
    const Text& text = messages_.front().text;
    EXPECT_EQ(text.rfind(texts::kSourcesNotRead, 0), 0u);
    EXPECT_NE(text.find("broken.json"), std::string::npos);
    EXPECT_EQ(P().state.source.name, BuiltInSource().name);
    EXPECT_EQ(P().mainWindow->skin.categoryTabs[1]->GetCaption(), texts::kCaptionFantasy);
    // The built-in source's list, from the demo library's first site.
    EXPECT_EQ(P().state.ResultRows, FetchCategoryRows(P().demo->BaseAddress(), 2).rows);
    EXPECT_GT(P().state.ResultRows.Rows(), 1u);
}

TEST_F(SourceChoiceTest, ASourceThatCannotBeReadWholeIsToldWhenPickedAndTheCurrentOneStays) {
    // Its name and tabs read, so it is listed; its list pattern does not
    // compile, which is found when it is first used.
    std::string json(SecondDemoSourceJson());
    json.replace(json.find("云阁书苑"), std::string_view("云阁书苑").size(), "坏书源");
    json.replace(json.find("<div class=\\\"book-title\\\">"), 1, "(");
    const Path sources = UserSourcesFolder(Folder());
    ASSERT_TRUE(MakeFolders(sources));
    ASSERT_TRUE(WriteWholeFile(JoinPath(sources, "half.json"), json));
    StartWithSource("");
    ASSERT_FALSE(HasFatalFailure());
    const SourceCatalog& catalog = P().state.sources;
    ASSERT_TRUE(catalog.errors.empty());
    const Source* listed = catalog.Find("half");
    ASSERT_NE(listed, nullptr);

    SwitchSource(P(), static_cast<std::size_t>(listed - catalog.sources.data()));
    ASSERT_EQ(messages_.size(), 1u);
    const Text& text = messages_.front().text;
    EXPECT_EQ(text.rfind(texts::kSourcesNotRead, 0), 0u);
    EXPECT_NE(text.find("half.json: list.pattern: the pattern does not compile"), std::string::npos) << text;
    EXPECT_EQ(P().state.source.name, BuiltInSource().name);
    EXPECT_EQ(P().mainWindow->skin.categoryTabs[1]->GetCaption(), texts::kCaptionFantasy);
    EXPECT_EQ(ReadWholeFile(JoinPath(Folder(), kSettingsFileName)).value_or("").find("source="),
              std::string::npos);
}

}  // namespace
}  // namespace novel::app::maintest
