#pragma once

#include <array>
#include <span>
#include <string_view>

namespace novel::demo {

// The word lists the demo site composes its books from, in UTF-8. Titles,
// names and chapter text are made up from these alone.
using WordList = std::span<const std::string_view>;

inline constexpr int kSortCount = 7;

// Category names of sorts 1 to 7 (index 0 is sort 1).
WordList SortNames();
// The two halves of a book title, per sort (0-based sort index).
WordList TitleHeads(int sortIndex);
WordList TitleTails(int sortIndex);
// Pen names are a head and a tail.
WordList AuthorHeads();
WordList AuthorTails();
// A book's hero: a surname and a given name.
WordList Surnames();
WordList GivenNames();
// Chapter titles: a verb and a place.
WordList ChapterVerbs();
WordList ChapterPlaces();
// Pieces of the chapter text's sentences.
WordList Times();
WordList Scenes();
WordList Actions();
WordList Feelings();
WordList Quotes();
WordList Speakers();
WordList Saids();
WordList Closings();

}  // namespace novel::demo
