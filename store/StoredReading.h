#pragma once

#include <atomic>
#include <string_view>

#include "net/FetchResult.h"
#include "net/HostScheduler.h"
#include "net/HttpFetch.h"
#include "reader/SiteReader.h"
#include "reader/Source.h"
#include "runtime/core/Files.h"
#include "store/ChapterStore.h"
#include "store/Placeholder.h"
#include "store/StoreWriter.h"

namespace novel {

// What showing a chapter through the store needs. Every pointer may be
// null: without a store every chapter is fetched as it always was; without
// a writer chapters are written to the store on the caller's thread; without
// a scheduler the fetch is a plain one; without a source the chapter is the
// built-in source's.
struct ChapterShowing {
    // The book's source: how its chapters are fetched (their pages joined)
    // and cut, and the page built around them.
    const Source* source = nullptr;
    ChapterStore* store = nullptr;
    StoreWriter* writer = nullptr;
    HostScheduler* scheduler = nullptr;
    PlaceholderRules placeholder;
    FetchOptions options;  // of the fetch (its cancel flag, limits)
    bool refetch = false;  // fetch even when stored (the reader asked to reload)
};

struct ShownChapter {
    Text page;                 // the chapter page; empty when it could not be fetched
    FetchResult fetch;         // how the fetch went; untouched (outcome Ok, status 200) when from the store
    bool written = false;      // the page is at ChapterPagePath(programFolder)
    bool fromStore = false;    // no request was made
    bool stored = false;       // the fetched text was stored (or queued to be)
    bool placeholder = false;  // the fetched text was a stand-in page: shown, not stored
    StoreStatus storeStatus;   // a failed store write done on the caller's thread
};

// The page of chapter `chapterAddress` of book `bookAddress`: from the store
// when it is there (no request), else fetched, cut and stored unless it is a
// stand-in. Either way the page is built by the same builder from the same
// cut text, so both are the same bytes. Nothing is written (for a caller
// that writes the page itself, as the reader's chapter worker does).
ShownChapter ReadChapter(const ChapterShowing& showing, std::string_view bookAddress,
                         std::string_view chapterAddress, std::string_view chapterTitle);

// The same, and the page written to ChapterPagePath(programFolder); a
// failed fetch leaves the page already there.
ShownChapter ShowChapter(const ChapterShowing& showing, std::string_view bookAddress,
                         std::string_view chapterAddress, std::string_view chapterTitle,
                         const Path& programFolder);

// The cut text of a fetched chapter page, and whether it may be kept.
struct CutResult {
    Text text;
    bool placeholder = false;
};
// A chapter of any source, its pages joined: a stand-in by the source's own
// patterns (on its first page) or by the built-in rules (on its text).
CutResult KeepableChapter(SourceChapterText chapter, const PlaceholderRules& rules);

// Seconds since the epoch, for StoredChapter::fetchedAt.
std::int64_t SecondsNow();

}  // namespace novel
