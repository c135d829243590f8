/*
 * Builds the demo site's books from the size alone, drawing each book's fields from a DemoRng
 * seeded with its id, so every run yields the same catalog. Book ids and chapter ids are handed
 * out consecutively, which lets FindBook index directly and ChapterNumber work by subtraction.
 * Chapter titles and text are not stored; they are regenerated on each call from the book id and
 * chapter number. ChineseNumber writes the numbers used in titles and headings.
 */
#include "demo/DemoCatalog.h"

#include <algorithm>

#include "demo/DemoRng.h"
#include "demo/DemoWords.h"

namespace novel::demo {
namespace {

// Ids run on consecutively in books_ order from here. FindBook relies on this to turn an id into
// an index.
constexpr int kFirstBookId = 1001;
// Chapter ids continue across books: each book takes chapterCount ids starting where the previous
// book stopped.
constexpr int kFirstChapterId = 100001;
constexpr int kTitlesPerSort = 144;  // every head with every tail once

// Pads 0 to 9 with a leading zero, e.g. 7 -> "07"; numbers of 10 and above are unchanged.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The c-th title of a sort. Titles are all four characters long, so none is
// part of another and searching for a whole title finds exactly that book;
// once the combinations run out a part number is added.
std::string TitleOf(int sortIndex, int c) {
    // With n heads the head cycles every title, and the tail offset grows by one after each run of
    // n titles. With 12 heads (as 144 implies), c = 13 gives head 1 and tail (13 / 12 + 1) % 12 =
    // 2, and no pair repeats before c = 144.
    const auto heads = TitleHeads(sortIndex);
    const auto tails = TitleTails(sortIndex);
    const int n = static_cast<int>(heads.size());
    const int head = c % n;
    const int tail = (c % kTitlesPerSort / n + head) % n;
    std::string title = std::string(heads[static_cast<std::size_t>(head)]) +
                        std::string(tails[static_cast<std::size_t>(tail)]);
    // Past the combinations the pairs come round again with a part suffix: c = 144 gives part 2, c
    // = 288 gives part 3.
    if (c >= kTitlesPerSort) title += "第" + ChineseNumber(c / kTitlesPerSort + 1) + "部";
    return title;
}

}  // namespace

// Splits n into five decimal digits, ones first, then writes them from the ten-thousands down.
// Each nonzero digit is followed by its unit.
std::string ChineseNumber(int n) {
    static constexpr std::string_view kDigits[] = {"零", "一", "二", "三", "四",
                                                   "五", "六", "七", "八", "九"};
    static constexpr std::string_view kUnits[] = {"", "十", "百", "千", "万"};
    // Zero and negatives give the zero character. Above 99999 there is no unit left, so plain
    // Arabic digits come back instead.
    if (n <= 0) return std::string(kDigits[0]);
    if (n > 99999) return std::to_string(n);
    int digits[5];
    for (int& d : digits) {
        d = n % 10;
        n /= 10;
    }
    std::string out;
    bool zeroPending = false;
    for (int pos = 4; pos >= 0; --pos) {
        // A run of zeros becomes a single 零, written only before a later nonzero digit that
        // follows something already written, so trailing zeros vanish. For example, 105 gives 一百,
        // then a pending zero, then 零五; 100 gives just 一百.
        if (digits[pos] == 0) {
            zeroPending = !out.empty();
            continue;
        }
        if (zeroPending) out += kDigits[0];
        zeroPending = false;
        out += kDigits[digits[pos]];
        out += kUnits[pos];
    }
    // Ten to nineteen are written 十, 十一 ... not 一十.
    const std::string oneTen = std::string(kDigits[1]) + std::string(kUnits[1]);
    // rfind at position 0 tests for a prefix, and only the leading 一 is erased. So 15 becomes 十五,
    // while 115 keeps 一百一十五.
    if (out.rfind(oneTen, 0) == 0) out.erase(0, kDigits[1].size());
    return out;
}

// Clamps first so every sort has at least one book and the big book's chapter numbers stay within
// what ChineseNumber writes in characters.
DemoCatalog::DemoCatalog(DemoCatalogSize size) : size_(size) {
    size_.rowsPerList = std::max(size_.rowsPerList, 1);
    size_.bigBookChapters = std::clamp(size_.bigBookChapters, 1, 99999);
    books_.reserve(static_cast<std::size_t>(kSortCount * size_.rowsPerList));
    int nextChapterId = kFirstChapterId;
    for (int s = 0; s < kSortCount; ++s) {
        for (int r = 0; r < size_.rowsPerList; ++r) {
            DemoBook book;
            book.id = kFirstBookId + static_cast<int>(books_.size());
            book.sort = s + 1;
            // Seeded by the id only, so a given id always draws the same values. The draws below
            // happen in a fixed order, and reordering them changes every book.
            DemoRng rng(static_cast<std::uint64_t>(book.id) * 7919u);
            book.title = TitleOf(s, r);
            book.author = std::string(rng.Pick(AuthorHeads())) + std::string(rng.Pick(AuthorTails()));
            book.hero = std::string(rng.Pick(Surnames())) + std::string(rng.Pick(GivenNames()));
            // Only the first book of sort 1 is big. It takes its chapter count from the size
            // without a draw, and it is never complete.
            const bool big = s == 0 && r == 0;
            book.chapterCount = big ? size_.bigBookChapters : rng.Between(12, 80);
            book.firstChapterId = nextChapterId;
            nextChapterId += book.chapterCount;
            // Integer thousands, e.g. 40 chapters at 3000 per chapter gives 120.
            book.wordsK = book.chapterCount * rng.Between(2800, 3600) / 1000;
            // Odd rows of each sort are finished and even rows ongoing, so finished books appear
            // in every sort.
            book.complete = !big && r % 2 == 1;
            // Finished books draw the middle field from 01 to 03 and ongoing ones from 04 to 06,
            // so the two groups never share that field.
            book.updated = "13-" + TwoDigits(rng.Between(book.complete ? 1 : 4, book.complete ? 3 : 6)) +
                           "-" + TwoDigits(rng.Between(1, 28));
            books_.push_back(std::move(book));
        }
    }
}

// Works because ids are consecutive from kFirstBookId. The subtraction is done in long so it
// cannot overflow for ids near the int minimum.
const DemoBook* DemoCatalog::FindBook(int id) const {
    const long index = static_cast<long>(id) - kFirstBookId;
    if (index < 0 || index >= static_cast<long>(books_.size())) return nullptr;
    return &books_[static_cast<std::size_t>(index)];
}

// Books were added sort by sort, so a full scan returns them in list order.
std::vector<const DemoBook*> DemoCatalog::SortBooks(int sort) const {
    std::vector<const DemoBook*> out;
    for (const auto& book : books_)
        if (book.sort == sort) out.push_back(&book);
    return out;
}

// Takes finished books in catalog order and stops at rowsPerList, so the list can span several
// sorts.
std::vector<const DemoBook*> DemoCatalog::CompleteBooks() const {
    std::vector<const DemoBook*> out;
    for (const auto& book : books_) {
        if (static_cast<int>(out.size()) == size_.rowsPerList) break;
        if (book.complete) out.push_back(&book);
    }
    return out;
}

std::vector<const DemoBook*> DemoCatalog::Search(std::string_view keywordUtf8, bool byAuthor) const {
    std::vector<const DemoBook*> out;
    if (keywordUtf8.empty()) return out;
    // UTF-8 never matches inside a character, so a plain substring search is
    // a search by characters.
    for (const auto& book : books_) {
        const bool hit =
            byAuthor ? book.author == keywordUtf8 : book.title.find(keywordUtf8) != std::string::npos;
        if (hit) out.push_back(&book);
    }
    return out;
}

// firstChapterId itself is chapter 1: with first id 100001, page 100005 gives 5. Ids outside the
// book give 0.
int DemoCatalog::ChapterNumber(const DemoBook& book, int chapterId) {
    const long n = static_cast<long>(chapterId) - book.firstChapterId + 1;
    return n >= 1 && n <= book.chapterCount ? static_cast<int>(n) : 0;
}

std::string DemoCatalog::ChapterTitle(const DemoBook& book, int chapter) {
    // The seed depends only on the book and chapter, so a chapter's title comes out the same on
    // the contents page, the chapter page and in lists.
    DemoRng rng(static_cast<std::uint64_t>(book.id) * 1000003u + static_cast<std::uint64_t>(chapter));
    return "第" + ChineseNumber(chapter) + "章 " + std::string(rng.Pick(ChapterVerbs())) +
           std::string(rng.Pick(ChapterPlaces()));
}

std::vector<std::string> DemoCatalog::ChapterParagraphs(const DemoBook& book, int chapter) {
    // Seeded differently from ChapterTitle, so title and text do not draw from the same sequence.
    DemoRng rng((static_cast<std::uint64_t>(book.id) << 20) ^ static_cast<std::uint64_t>(chapter) ^ 0x5EED);
    auto w = [&rng](WordList list) { return std::string(rng.Pick(list)); };
    std::vector<std::string> paragraphs;
    const int count = rng.Between(8, 14);
    for (int p = 0; p < count; ++p) {
        std::string text;
        const int sentences = rng.Between(2, 4);
        for (int s = 0; s < sentences; ++s) {
            // Five sentence shapes, chosen evenly, each built around the book's hero. The last
            // paragraph also gets a closing phrase.
            switch (rng.Below(5)) {
                case 0:
                    text += w(Times()) + "，" + book.hero + w(Actions()) + "。";
                    break;
                case 1:
                    text += w(Scenes()) + "。";
                    break;
                case 2:
                    text += book.hero + w(Feelings()) + "。";
                    break;
                case 3:
                    text += "“" + w(Quotes()) + "。”" + w(Speakers()) + w(Saids()) + "。";
                    break;
                default:
                    text += w(Speakers()) + "看了" + book.hero + "一眼，" + w(Saids()) + "：“" + w(Quotes()) +
                            "。”";
                    break;
            }
        }
        if (p == count - 1) text += w(Closings());
        paragraphs.push_back(std::move(text));
    }
    return paragraphs;
}

}  // namespace novel::demo
