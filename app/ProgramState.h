#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ShownScript.h"
#include "library/Bookshelf.h"
#include "library/RemoteNotice.h"
#include "reader/SearchMerge.h"
#include "reader/SourceCatalog.h"
#include "runtime/core/BookRows.h"
#include "runtime/core/Files.h"
#include "runtime/core/Random.h"
#include "runtime/core/Settings.h"
#include "runtime/core/Texts.h"
#include "store/TextIndex.h"

namespace novel::app {

// The program-wide state, in the order it is built. Only the UI thread reads
// or writes it: workers hand their results over in one queued call. The
// windows keep their own controls (MainWindow, ReaderWindow).
struct ProgramState {
    NovelRows ResultRows;     // the rows the main list shows
    ChapterRows ChapterList;  // the open book: absolute address, title
    std::array<Text, 9> categoryCaptions;
    RemoteNotice notice;
    std::int32_t gdiplusToken = 0;
    std::int32_t currentChapter = 0;
    Text openBook;  // the open book's address as listed: its key in the store
    // The source the open book is read with (SourceChoice.h SourceForBook).
    Source bookSource = BuiltInSource();
    // The characters the reader reads in (ShownScript.h), from settings.ini.
    ShownScript shownScript = ShownScript::Off;
    // Whether the search asks every source (">全部书源", searchAll= in
    // settings.ini), and the books the last such search found, each with
    // every source's row (AllSearch.h): ResultRows holds their first rows.
    bool searchAll = false;
    SearchMerge foundBooks;

    // Beyond the state the window flows share: what the program was started
    // with, and its random numbers (contents-page link numbers).
    Settings settings;
    std::string siteBase;  // where the chosen source's pages are (SourceChoice.h BaseOf)
    // The site sources read at start, and the one the tabs and the search
    // read (SourceChoice.h).
    SourceCatalog sources;
    Source source = BuiltInSource();
    std::string noticeServer;  // "http://host:port"
    Random random;
    // List workers (categories, search) still fetching: the loading
    // indicator stays up until the last of them has handed its rows over.
    int listWorkersInFlight = 0;
    // What the status strip shows when nothing has failed, and whether it
    // shows a failure instead (Problems.h).
    Text versionStatus = Text(texts::kStatusChecking);
    std::optional<Text> problem;
    // What kind of fetch failed (Problems.h): a later success of that kind
    // clears it; empty when any success does.
    Text problemKind;
    // The chapters the last search of the kept books' text found, row for
    // row with ResultRows (which holds their books), and the words searched.
    std::vector<TextHit> textHits;
    Text textHitWords;
    // What the status strip shows.
    const Text& StatusText() const { return problem ? *problem : versionStatus; }
};

// The bookshelf file in the program folder.
inline Path BookshelfFile(const ProgramState& state) {
    return JoinPath(state.settings.programFolder, kBookshelfFileName);
}

// A shelf or list address as the store keys it: a site-relative one with
// the site's base before it.
inline Text AbsoluteBookAddress(const ProgramState& state, const Text& address) {
    if (!address.empty() && address.front() == '/') return state.siteBase + address;
    return address;
}

}  // namespace novel::app
