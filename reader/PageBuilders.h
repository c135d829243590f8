#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/core/BookRows.h"
#include "runtime/core/Random.h"
#include "runtime/core/Text.h"

namespace novel {

// Names of the generated and installed pages in the program's html folder.
inline constexpr std::string_view kHtmlFolder = "html";
inline constexpr std::string_view kTocPageName = "zebko.html";
inline constexpr std::string_view kChapterPageName = "xs_zj.html";
inline constexpr std::string_view kWaitingPageName = "booksources.html";
inline constexpr std::string_view kChapterErrorPageName = "xs_err.html";

// Link targets on the contents page are a random run of 8 to 10 digits, then
// this marker, then the chapter index.
inline constexpr std::string_view kChapterLinkMarker = "id:";
inline constexpr long long kLinkNumberLow = 10000000;
inline constexpr long long kLinkNumberHigh = 1410065407;

// Makes every chapter address of `chapters` absolute: the book
// address with every "index.html" removed, followed by the relative address.
void MakeChapterAddressesAbsolute(ChapterRows& chapters, std::string_view bookAddress);

// The contents page of a book: the head with the book name, then the
// chapters three to a list, each linking to "<random digits>id:<index>".
Text BuildTocPage(std::string_view bookName, const ChapterRows& chapters, Random& random);

// The chapter text of a site page: from the content marker up to (not
// including) the end marker. Empty when either marker is missing or the end
// marker comes first.
Text CutChapterText(std::string_view page);
// The same with the markers of a source.
Text CutChapterText(std::string_view page, std::string_view startMarker, std::string_view endMarker);

// The chapter page around a chapter text, with its links back to the
// contents and to the previous and next chapter.
Text BuildChapterPage(std::string_view chapterTitle, std::string_view chapterText);

// The page shown in place of a chapter that could not be fetched: the
// chapter's title, `reason` (GBK), a link that asks for chapter `index`
// again and one back to the contents.
Text BuildChapterErrorPage(std::string_view chapterTitle, std::string_view reason, std::int32_t index);

}  // namespace novel
