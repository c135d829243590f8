#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace novel::demo {

// One book of the demo site. Texts here are UTF-8; the pages convert.
struct DemoBook {
    int id = 0;    // also the folder of its pages: /book/<id>/
    int sort = 1;  // category 1 to 7
    std::string title;
    std::string author;
    std::string hero;  // the name the chapter text is about
    int chapterCount = 0;
    int firstChapterId = 0;  // chapter n is the page <firstChapterId + n - 1>.html
    int wordsK = 0;          // thousands of characters, as lists show it
    std::string updated;     // "yy-mm-dd"
    bool complete = false;
};

// How big the generated site is.
struct DemoCatalogSize {
    int rowsPerList = 30;       // books per category, and rows of the full-books list
    int bigBookChapters = 200;  // chapters of the first book of sort 1
};

// The generated books. Everything follows from the size alone, so every run
// serves the same site.
class DemoCatalog {
public:
    explicit DemoCatalog(DemoCatalogSize size = {});

    const std::vector<DemoBook>& Books() const { return books_; }
    const DemoCatalogSize& Size() const { return size_; }

    // The book with `id`; null when there is none.
    const DemoBook* FindBook(int id) const;
    // The books of category `sort` (1 to 7) in list order; empty for others.
    std::vector<const DemoBook*> SortBooks(int sort) const;
    // The first rowsPerList finished books.
    std::vector<const DemoBook*> CompleteBooks() const;
    // Books whose title contains `keyword` (or whose author equals it), in
    // catalog order. An empty keyword finds nothing.
    std::vector<const DemoBook*> Search(std::string_view keywordUtf8, bool byAuthor) const;

    // The 1-based chapter number of page `chapterId` of `book`; 0 when not its page.
    static int ChapterNumber(const DemoBook& book, int chapterId);
    static std::string ChapterTitle(const DemoBook& book, int chapter);
    // The chapter's paragraphs, without markup.
    static std::vector<std::string> ChapterParagraphs(const DemoBook& book, int chapter);

private:
    DemoCatalogSize size_;
    std::vector<DemoBook> books_;
};

// 1 -> 一, 10 -> 十, 105 -> 一百零五, as chapter headings write numbers.
std::string ChineseNumber(int n);

}  // namespace novel::demo
