/*
 * Runs a whole book of the second demo site through the library against a live DemoServer. SetUp
 * parses the site's source JSON, picks a demo book and opens a ChapterStore in the test folder.
 * Each test then drives DownloadBook, ExportStoredBook or CheckForNewChapters through a
 * HostScheduler with no gap between requests. Results are checked against the DemoBook the site
 * was built from.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "book/BookDownload.h"
#include "book/NewChapters.h"
#include "book/StoredExport.h"
#include "demo/DemoSecondSite.h"
#include "demo/DemoServer.h"
#include "reader/SiteReader.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"
#include "runtime/core/Files.h"
#include "runtime/core/Gbk.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

using namespace std::chrono_literals;

// Counts occurrences of what in text, overlapping ones included, because each search restarts one
// byte past the last hit; an empty what matches at every position, giving text.size() + 1.
std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A whole book of the second demo site (UTF-8, contents over several pages,
// chapters in two pages with ad lines, characters GBK lacks) kept, exported
// and checked for new chapters with its own source.
class SecondSiteBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        folder = made_.path;
        ASSERT_TRUE(site.Ok());
        SourceLoad load = ParseSource(SecondDemoSourceJson(), "yunge.json");
        ASSERT_TRUE(load.Ok());
        source = std::move(*load.source);
        // A book whose contents take more than one page and whose title
        // carries 𠮷.
        for (const demo::DemoBook& candidate : site.Site().Catalog().Books())
            if (candidate.id % 3 == 0 && candidate.chapterCount > demo::DemoSecondSite::kChaptersPerPage &&
                candidate.chapterCount <= 80) {
                demoBook = &candidate;
                break;
            }
        ASSERT_NE(demoBook, nullptr);
        book = site.SecondBaseAddress() + demo::DemoSecondSite::BookPath(*demoBook);
        StoreOpenResult opened = ChapterStore::Open(folder + "/library.db");
        ASSERT_TRUE(opened.store) << opened.status.message;
        store = std::move(opened.store);
    }

    // Zero low and high gaps let the scheduler send requests back to back; it is static so the
    // scheduler member's initializer can call it.
    static SchedulerPolicy Quick() {
        SchedulerPolicy policy;
        policy.gapLow = policy.gapHigh = 0ms;
        return policy;
    }

    test::TestFolder made_{"novel-book-source"};
    std::string folder;
    demo::DemoServer site;
    Source source;
    const demo::DemoBook* demoBook = nullptr;
    Text book;
    std::unique_ptr<ChapterStore> store;
    HostScheduler scheduler{Quick(), {}};
    PlaceholderRules rules;
};

TEST_F(SecondSiteBookTest, TheWholeBookIsStoredJoinedAndExportedToEpubAndTxt) {
    DownloadRequest request;
    request.book = book;
    request.source = &source;
    const DownloadSummary summary = DownloadBook(scheduler, *store, rules, request);
    ASSERT_EQ(summary.outcome, DownloadOutcome::Done) << DownloadSummaryLines(summary);
    const auto chapters = static_cast<std::size_t>(demoBook->chapterCount);
    EXPECT_EQ(summary.stored, chapters);
    // Every contents page joined, addresses absolute.
    const ChapterRows contents = store->Contents(book);
    ASSERT_EQ(contents.Rows(), chapters);
    // rfind at position 0 is a starts-with test: the last row's address must begin with the site's
    // base address.
    EXPECT_EQ(contents.Row(chapters).address.rfind(site.SecondBaseAddress(), 0), 0u);
    for (const std::size_t row : {std::size_t{1}, chapters}) {
        const auto stored = store->Chapter(contents.Row(row).address);
        ASSERT_TRUE(stored) << row;
        // The stored text is in the store's encoding, so the marker is converted with Utf8ToGbk
        // before counting; each chapter must hold it twice.
        EXPECT_EQ(Count(stored->text, Utf8ToGbk("𠮷𪚥2026")), 2u);
        // Rebuilding the page from the stored title and text must equal the page fetched from the
        // chapter's live address.
        EXPECT_EQ(SourceChapterPage(source, stored->title, stored->text),
                  FetchChapterPage(source, contents.Row(row).address, stored->title).page);
    }

    const BookInfo info = ExportBookInfo(*store, book, Utf8ToGbk(demo::DemoSecondSite::Title(*demoBook)),
                                         Utf8ToGbk(demoBook->author), folder + "/MyBook.xs");
    for (const ExportFormat format : {ExportFormat::Txt, ExportFormat::Epub}) {
        ExportOptions options;
        options.format = format;
        const Path out = folder + (format == ExportFormat::Txt ? "/book.txt" : "/book.epub");
        const StoredExportResult result =
            ExportStoredBook(scheduler, *store, rules, info, out, options, nullptr, {}, &source);
        // DownloadBook above already stored every chapter, so the export has nothing left to
        // download.
        EXPECT_EQ(result.download.stored, 0u);  // all there already
        EXPECT_EQ(result.exported.outcome, ExportOutcome::Done) << result.exported.error;
        EXPECT_EQ(result.exported.written, chapters);
        EXPECT_TRUE(result.exported.missing.empty());
    }
    const std::string text = ReadWholeFile(folder + "/book.txt").value_or("");
    EXPECT_NE(text.find(demo::DemoSecondSite::Title(*demoBook)), std::string::npos);  // 𠮷 in the title
    // The TXT is compared as UTF-8, two markers per chapter: a book of 50 chapters must hold 100.
    EXPECT_EQ(Count(text, "𠮷𪚥2026"), 2 * chapters);
    EXPECT_EQ(Count(text, "云阁书苑"), 0u);
    EXPECT_EQ(Count(text, "本章未完"), 0u);
    EXPECT_EQ(text.find('?'), std::string::npos);
    // Only a size floor for the EPUB; its contents are not inspected.
    EXPECT_GT(std::filesystem::file_size(folder + "/book.epub"), 1000u);
}

TEST_F(SecondSiteBookTest, NewChaptersAreFoundInAContentsOfSeveralPages) {
    const std::vector<ShelfBook> shelf = {{"Book", book, &source}};
    // Nothing was downloaded earlier in this test, yet the first check reports none found and
    // leaves the full contents in the store.
    auto updates = CheckForNewChapters(scheduler, *store, shelf);
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_TRUE(updates[0].checked) << updates[0].error;
    EXPECT_EQ(updates[0].found, 0u);
    const ChapterRows all = store->Contents(book);
    ASSERT_EQ(all.Rows(), static_cast<std::size_t>(demoBook->chapterCount));

    // The store knew the book without its last two chapters, both on the
    // contents' last page.
    ChapterRows known;
    // Copies rows 1 to Rows() - 2 and drops the last two; the unsigned subtraction needs at least
    // two rows.
    for (std::size_t row = 1; row <= all.Rows() - 2; ++row) known.Append(all.Row(row));
    ASSERT_TRUE(store->PutContents(book, known).Ok());
    updates = CheckForNewChapters(scheduler, *store, shelf);
    ASSERT_TRUE(updates[0].checked) << updates[0].error;
    EXPECT_EQ(updates[0].found, 2u);
    // firstTitle is the earliest new chapter: with 50 rows the store knows rows 1 to 48, so 49 and
    // 50 are new and row 49's title is expected.
    EXPECT_EQ(updates[0].firstTitle, all.Row(all.Rows() - 1).title);
    EXPECT_EQ(store->NewChapters(book), 2);
}

}  // namespace
}  // namespace novel
