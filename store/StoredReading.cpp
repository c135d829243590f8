#include "store/StoredReading.h"

#include <chrono>

#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "reader/SourcePages.h"

namespace novel {

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

CutResult KeepableChapter(SourceChapterText chapter, const PlaceholderRules& rules) {
    CutResult cut;
    cut.placeholder = chapter.placeholder || IsPlaceholder(chapter.text, rules);
    cut.text = std::move(chapter.text);
    return cut;
}

ShownChapter ReadChapter(const ChapterShowing& showing, std::string_view bookAddress,
                         std::string_view chapterAddress, std::string_view chapterTitle) {
    ShownChapter shown;
    // A null source falls back to the built-in one for fetching, cutting and building, so every
    // later step reads from `source`.
    const Source& source = showing.source != nullptr ? *showing.source : BuiltInSource();
    if (showing.store != nullptr && !showing.refetch) {
        if (auto stored = showing.store->Chapter(chapterAddress)) {
            shown.fromStore = true;
            shown.fetch.outcome = FetchOutcome::Ok;
            shown.fetch.status = 200;
            shown.fetch.finalUrl = Text(chapterAddress);
            shown.page = SourceChapterPage(source, chapterTitle, stored->text);
            return shown;
        }
    }
    // Every page of the chapter is a reader's request: fetched now, never
    // behind background work.
    const PageFetch fetch = [&](const PageRequest& request) {
        return showing.scheduler != nullptr
                   ? showing.scheduler->FetchNow(request.address,
                                                 SiteHeadersFor(source.headers, source.base, request.address),
                                                 showing.options.cancel)
                   : FetchRequest(source, request, showing.options);
    };
    // The pages together are held to the body cap of the fetches that bring them.
    const JoinCaps caps{showing.scheduler != nullptr ? showing.scheduler->Limits().maxBodyBytes
                                                     : showing.options.limits.maxBodyBytes};
    SourceChapterText fetched =
        FetchSourceChapterText(source, chapterAddress, fetch, showing.options.cancel, caps);
    shown.fetch = std::move(fetched.fetch);
    // On a failed fetch the page stays empty and placeholder false, and nothing reaches the store.
    if (!shown.fetch.Succeeded()) return shown;
    CutResult cut = KeepableChapter(std::move(fetched), showing.placeholder);
    shown.page = SourceChapterPage(source, chapterTitle, cut.text);
    shown.placeholder = cut.placeholder;
    if (cut.placeholder || (showing.store == nullptr && showing.writer == nullptr)) return shown;
    StoredChapter chapter{Text(chapterAddress), Text(bookAddress), Text(chapterTitle), std::move(cut.text),
                          SecondsNow()};
    // The writer takes precedence over the store. `stored` only means the chapter was queued, and
    // storeStatus keeps its default because no write has happened yet.
    if (showing.writer != nullptr) {
        showing.writer->PutChapter(std::move(chapter));
        shown.stored = true;
    } else {
        // Without a writer the write happens here, and its status tells the caller whether
        // `stored` can be trusted.
        shown.storeStatus = showing.store->PutChapter(chapter);
        shown.stored = shown.storeStatus.Ok();
    }
    return shown;
}

ShownChapter ShowChapter(const ChapterShowing& showing, std::string_view bookAddress,
                         std::string_view chapterAddress, std::string_view chapterTitle,
                         const Path& programFolder) {
    ShownChapter shown = ReadChapter(showing, bookAddress, chapterAddress, chapterTitle);
    // The file is written only after a successful fetch, and `written` reports whether that write
    // worked.
    if (shown.fetch.Succeeded()) shown.written = WriteWholeFile(ChapterPagePath(programFolder), shown.page);
    return shown;
}

}  // namespace novel
