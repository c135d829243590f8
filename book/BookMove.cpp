#include "book/BookMove.h"

#include "book/BookContents.h"
#include "library/Bookshelf.h"

namespace novel {
namespace {

// The row of `address` in `contents`, 0 when it is not listed.
std::size_t RowOf(const ChapterRows& contents, std::string_view address) {
    for (std::size_t row = 1; row <= contents.Rows(); ++row)
        if (contents.Row(row).address == address) return row;
    return 0;
}

// Where the reader was: the chapter's row and title in the old contents,
// else its title as stored with the chapter.
std::optional<ContentsPlace> PlaceBefore(ChapterStore& store, const ChapterRows& old,
                                         const std::optional<ReadingPosition>& position) {
    if (!position) return std::nullopt;
    ContentsPlace place;
    place.row = RowOf(old, position->chapter);
    if (place.row != 0)
        place.title = old.Row(place.row).title;
    else if (const auto chapter = store.Chapter(position->chapter))
        place.title = chapter->title;
    return place;
}

// Without the blanks around it: ASCII ones and the full-width blank (GBK A1A1).
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kWideBlank = "\xA1\xA1";
    for (std::size_t before = text.size() + 1; text.size() != before;) {
        before = text.size();
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        if (text.starts_with(kWideBlank)) text.remove_prefix(kWideBlank.size());
        if (text.ends_with(kWideBlank)) text.remove_suffix(kWideBlank.size());
    }
    return text;
}

}  // namespace

bool SameBook(const NovelRow& a, std::string_view name, std::string_view author) {
    return Trimmed(a.name) == Trimmed(name) && Trimmed(a.author) == Trimmed(author);
}

BookMoveResult MoveBook(HostScheduler& scheduler, ChapterStore& store, const BookMoveRequest& request,
                        const std::atomic<bool>* cancel) {
    BookMoveResult result;
    FetchedContents fresh = FetchContentsNow(scheduler, request.to, cancel, request.newSource);
    if (!fresh.fetch.Succeeded()) {
        result.error = request.to + ": " + FetchFailureReason(fresh.fetch);
        return result;
    }
    if (fresh.chapters.IsEmpty()) {
        result.error = request.to + ": the contents page lists no chapters";
        return result;
    }
    result.contents = std::move(fresh.chapters);

    // The old contents as kept, else as the old site gives them now (a site
    // that no longer answers leaves the titles the chapters were stored with).
    ChapterRows old = store.Contents(request.from);
    if (old.IsEmpty()) old = FetchContentsNow(scheduler, request.from, cancel, request.oldSource).chapters;
    const std::optional<ReadingPosition> position =
        request.position ? request.position : store.Position(request.from);
    result.before = PlaceBefore(store, old, position);

    StoredBookMove move;
    move.from = request.from;
    const std::optional<StoredBook> kept = store.Book(request.from);
    move.to.address = request.to;
    move.to.source = request.newSite;
    move.to.name = !request.name.empty() ? request.name : kept ? kept->name : Text();
    move.to.author = !request.author.empty() ? request.author : kept ? kept->author : Text();
    move.contents = result.contents;

    const ChapterTitleIndex index(result.contents);
    if (result.before && !result.before->title.empty()) {
        const ChapterPlace found = index.Find(result.before->title);
        result.match = found.match;
        if (found.match != TitleMatch::None) {
            result.after = {found.row, result.contents.Row(found.row).title};
            // The share of the page read carries over; the scroll offset is
            // the old site's page's and does not.
            move.position = ReadingPosition{result.contents.Row(found.row).address, position->fraction, 0, 0};
        }
    }
    // Chapters already had are shown from the store: those the new site
    // lists under the same title (a number alone may be another text).
    const ChapterRows stored = store.StoredChapters(request.from);
    for (const ChapterRow& chapter : stored) {
        const ChapterPlace found = index.Find(chapter.title);
        if (found.match != TitleMatch::Title) continue;
        const ChapterRow& target = result.contents.Row(found.row);
        move.chapters.push_back({chapter.address, target.address, target.title});
    }
    result.chaptersKept = move.chapters.size();

    if (const StoreStatus status = store.MoveBook(move); !status.Ok()) {
        result.error = status.message;
        return result;
    }
    result.moved = true;
    if (request.shelfFile.empty()) return result;
    const bool written = EditBookshelf(request.shelfFile, [&](NovelRow& book) {
        const Text address = request.absolute ? request.absolute(book.address) : book.address;
        if (address == request.from) {
            book.address = request.to;
            ++result.shelfRecords;
        }
        return RecordEdit::Keep;
    });
    if (!written) result.error = "cannot rewrite " + request.shelfFile;
    return result;
}

}  // namespace novel
