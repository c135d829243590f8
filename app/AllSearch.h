#pragma once

#include "reader/SiteReader.h"
#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel::app {

struct Program;

// The window's search across every usable source (">全部书源"). UI thread.

// Whether settings.ini in `programFolder` turns the search across every
// source on (searchAll=1); off by default.
bool ReadSearchAll(const Path& programFolder);

// What the link beside the search box says, on and off.
Text AllSourcesLinkText(bool on);

// The link was clicked: the search across every source is turned on or
// off, the link says so, and searchAll= in settings.ini keeps it (a failed
// write goes to the status strip; the choice holds for this run).
void ToggleAllSources(Program& program);

// Asks every usable source at once (AllSourceSearch.h) and switches the
// window to the list: each source's rows are shown as it answers, the same
// book from several sources once (its first source's row; the status
// column names that source and how many have it); a source that fails,
// waits for its interval or cannot search by author is named in the status
// strip. A search running is cancelled first.
void StartAllSourceSearch(Program& program, const SearchQuery& query);

// Ends the search across every source running, if any; its answers still
// on the way are dropped.
void CancelAllSourceSearch(Program& program);

}  // namespace novel::app
