#include "store/StoredReading.h"

#include <chrono>

#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"

namespace novel {

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

CutResult CutFetchedChapter(std::string_view page, const PlaceholderRules& rules) {
    CutResult cut;
    cut.text = CutChapterText(page);
    cut.placeholder = IsPlaceholder(cut.text, rules);
    return cut;
}

ShownChapter ReadChapter(const ChapterShowing& showing, std::string_view bookAddress,
                         std::string_view chapterAddress, std::string_view chapterTitle) {
    ShownChapter shown;
    if (showing.store != nullptr && !showing.refetch) {
        if (auto stored = showing.store->Chapter(chapterAddress)) {
            shown.fromStore = true;
            shown.fetch.outcome = FetchOutcome::Ok;
            shown.fetch.status = 200;
            shown.fetch.finalUrl = Text(chapterAddress);
            shown.page = BuildChapterPage(chapterTitle, stored->text);
            return shown;
        }
    }
    shown.fetch = showing.scheduler != nullptr
                      ? showing.scheduler->FetchNow(chapterAddress, showing.options.cancel)
                      : Fetch(chapterAddress, showing.options);
    if (!shown.fetch.Succeeded()) {
        shown.fetch.body.clear();
        return shown;
    }
    CutResult cut = CutFetchedChapter(shown.fetch.body, showing.placeholder);
    shown.fetch.body.clear();
    shown.page = BuildChapterPage(chapterTitle, cut.text);
    shown.placeholder = cut.placeholder;
    if (cut.placeholder || (showing.store == nullptr && showing.writer == nullptr)) return shown;
    StoredChapter chapter{Text(chapterAddress), Text(bookAddress), Text(chapterTitle), std::move(cut.text),
                          SecondsNow()};
    if (showing.writer != nullptr) {
        showing.writer->PutChapter(std::move(chapter));
        shown.stored = true;
    } else {
        shown.storeStatus = showing.store->PutChapter(chapter);
        shown.stored = shown.storeStatus.Ok();
    }
    return shown;
}

ShownChapter ShowChapter(const ChapterShowing& showing, std::string_view bookAddress,
                         std::string_view chapterAddress, std::string_view chapterTitle,
                         const Path& programFolder) {
    ShownChapter shown = ReadChapter(showing, bookAddress, chapterAddress, chapterTitle);
    if (shown.fetch.Succeeded()) shown.written = WriteWholeFile(ChapterPagePath(programFolder), shown.page);
    return shown;
}

}  // namespace novel
