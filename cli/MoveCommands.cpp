// position and move: the reader's place in a book, and a book taken to
// another source keeping its place and its stored chapters.
#include <cstdio>
#include <cstdlib>

#include "book/BookMove.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/TableOutput.h"
#include "export/EpubDocuments.h"
#include "library/Bookshelf.h"
#include "reader/SiteReader.h"
#include "runtime/core/Gbk.h"
#include "store/ReadingStore.h"

namespace novel::cli {
namespace {

std::string Share(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", fraction);
    return text;
}

// The title of a chapter as the reader window shows it: the book's kept
// contents, else the title stored with the chapter.
Text ChapterTitle(ChapterStore& store, std::string_view book, std::string_view chapter) {
    // The kept contents are searched first, so a listed chapter shows its contents title. A
    // chapter that is not listed falls back to the title stored with it. When neither has it, the
    // title is empty, which RunPosition takes as "not listed".
    for (const ChapterRow& row : store.Contents(book))
        if (row.address == chapter) return row.title;
    if (const auto stored = store.Chapter(chapter)) return stored->title;
    return {};
}

// "第N章 title", N the chapter's row in its contents ("?" when not listed).
Text PlaceText(const ContentsPlace& place) {
    // Row 0 marks a chapter that was not found in the contents. The fixed words pass through
    // Utf8ToGbk before they are joined to the title.
    return Utf8ToGbk("第") + (place.row == 0 ? std::string("?") : std::to_string(place.row)) +
           Utf8ToGbk("章 ") + place.title;
}

// Reports a failed open itself and returns null, so callers only turn null into kExitFailed
// without printing again.
std::unique_ptr<ChapterStore> OpenStore(const CliContext& context) {
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) Fail(opened.status.message);
    return std::move(opened.store);
}

}  // namespace

// position BOOK_ADDRESS [CHAPTER_ADDRESS [SHARE]]
int RunPosition(CliContext& context) {
    if (context.storeFile.empty()) return UsageError("position: needs --store FILE");
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {}, error)) return UsageError("position: " + error);
    const auto& positional = args.Positional();
    if (positional.empty() || positional.size() > 3)
        return UsageError("position: needs BOOK_ADDRESS [CHAPTER_ADDRESS [SHARE]]");
    const std::string book = context.Absolute(positional[0]);
    if (book.empty()) return kExitFailed;
    const std::unique_ptr<ChapterStore> store = OpenStore(context);
    if (!store) return kExitFailed;
    // When a chapter is given, the place is saved first and then read back below. The printed line
    // therefore shows what the store kept, including its save time. With only the book given, the
    // kept place is just shown.
    if (positional.size() >= 2) {
        ReadingPosition place;
        place.chapter = context.Absolute(positional[1]);
        if (place.chapter.empty()) return kExitFailed;
        // SHARE is optional; without it, place.fraction keeps its default.
        if (positional.size() == 3) {
            char* end = nullptr;
            place.fraction = std::strtod(positional[2].c_str(), &end);
            // strtod must consume the whole text, and the value must lie in [0, 1]. The negated
            // range test also refuses NaN, because every comparison with NaN is false. For
            // example, "0.5x" stops at 'x' and is refused.
            if (positional[2].empty() || *end != '\0' || !(place.fraction >= 0 && place.fraction <= 1))
                return UsageError("position: SHARE is a number from 0 to 1");
        }
        const ChapterRows contents = store->Contents(book);
        // The chapter is checked only when the book has kept contents, and it passes if it is
        // listed there or stored with a title. When the contents are empty, any chapter address is
        // accepted.
        if (!contents.IsEmpty() && ChapterTitle(*store, book, place.chapter).empty())
            return Fail("position: the kept contents of " + book + " do not list " + place.chapter,
                        kExitNothingFound);
        if (const StoreStatus saved = store->SavePosition(book, place); !saved.Ok())
            return Fail(saved.message);
    }
    const std::optional<ReadingPosition> place = store->Position(book);
    if (!place) return Fail("position: no place is kept in " + book, kExitNothingFound);
    // Prints the chapter address, its title, the share and the save time as UTC ISO text.
    WriteOut(FormatLine({place->chapter, ChapterTitle(*store, book, place->chapter), Share(place->fraction),
                         IsoUtcTime(place->savedAt)}));
    return kExitOk;
}

namespace {

// The source named `name`, read whole; null (told) when none can be used.
const Source* NamedSource(CliContext& context, const std::string& name) {
    // The chosen source matches by its name or its stem and is returned without going through the
    // catalog. Other sources are looked up by name and loaded, and any failure is reported here so
    // the caller only checks for null.
    if (const Source& chosen = context.ChosenSource(); chosen.name == name || chosen.stem == name)
        return &chosen;
    const SourceCatalog& catalog = context.Sources();
    const Source* listed = catalog.Find(name);
    if (listed == nullptr) {
        Fail("move: no source named " + name);
        return nullptr;
    }
    const SourceLoad& load = catalog.Load(*listed);
    if (!load.Ok()) {
        Fail("move: " + load.error.Message());
        return nullptr;
    }
    return &*load.source;
}

// The book's address on `source`: a search for its name there, the one row
// of the same name and author. Exit code and candidates when not one.
bool FindOnSource(CliContext& context, const Source& source, const std::string& base, const StoredBook& book,
                  Text& address, int& code) {
    // Searches the target by the book's name and keeps only the rows that SameBook matches on both
    // name and author.
    const RowsResult found = FetchSearchRows(source, base, book.name, context.Fetching());
    if (!found.fetch.Succeeded()) {
        code = FetchFailed("move", found.fetch);
        return false;
    }
    NovelRows same;
    for (const NovelRow& row : found.rows)
        if (SameBook(row, book.name, book.author)) same.Append(row);
    // Exactly one match is taken. A root-relative address such as "/b/12/" gets base prepended,
    // giving base + "/b/12/".
    if (same.Rows() == 1) {
        address = same.Row(1).address;
        if (!address.empty() && address.front() == '/') address = base + address;
        return true;
    }
    // With zero or several matches, candidates are printed for the user to pass to --address.
    // These are the matching rows when there are any, otherwise every row the search returned.
    WriteRows(same.IsEmpty() ? found.rows : same);
    code = Fail("move: " + std::to_string(same.Rows()) + " books of that name and author on " + source.name +
                    "; choose one with --address",
                kExitNothingFound);
    return false;
}

}  // namespace

// move BOOK_ADDRESS --to SOURCE [--address NEW_BOOK_ADDRESS]
int RunMove(CliContext& context) {
    if (context.storeFile.empty()) return UsageError("move: needs --store FILE");
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--to"}, {"--address"}}, error)) return UsageError("move: " + error);
    if (args.Positional().size() != 1) return UsageError("move: needs one BOOK_ADDRESS");
    if (!args.Value("--to")) return UsageError("move: needs --to SOURCE");
    const std::string from = context.Absolute(args.Positional()[0]);
    if (from.empty()) return kExitFailed;
    const Source* target = NamedSource(context, *args.Value("--to"));
    if (target == nullptr) return kExitFailed;
    const std::string base = context.BaseOf(*target);
    if (base.empty()) return kExitFailed;
    const std::unique_ptr<ChapterStore> store = OpenStore(context);
    if (!store) return kExitFailed;

    const Path shelfFile = JoinPath(context.settings.programFolder, kBookshelfFileName);
    // The book's name and author: the store's, else the bookshelf's record.
    StoredBook book = store->Book(from).value_or(StoredBook{from, {}, {}, {}});
    if (book.name.empty())
        if (const auto shelf = ReadBookshelf(shelfFile))
            for (const NovelRow& row : *shelf)
                if (context.Absolute(row.address) == from) {
                    book.name = row.name;
                    book.author = row.author;
                    break;
                }

    BookMoveRequest request;
    request.from = from;
    if (const auto address = args.Value("--address")) {
        // An --address starting with '/' is taken relative to the target's base; any other address
        // is used as given.
        request.to = address->front() == '/' ? base + *address : *address;
    } else {
        if (book.name.empty())
            return Fail("move: neither the store nor the bookshelf knows the name of " + from +
                        "; give --address");
        int code = kExitOk;
        // FindOnSource has already printed the candidates or the failure, so its code is returned
        // unchanged.
        if (!FindOnSource(context, *target, base, book, request.to, code)) return code;
    }
    request.oldSource = &context.SourceFor(from);
    request.newSource = target;
    request.newSite = base;
    request.name = book.name;
    request.author = book.author;
    request.shelfFile = shelfFile;
    // The lambda captures context by reference and is used only by MoveBook below, while context
    // is alive.
    request.absolute = [&context](const Text& address) { return Text(context.Absolute(address)); };

    // Host events during the move are reported as messages with kExitOk, so they never change the
    // exit code.
    HostScheduler scheduler(SchedulerPolicyFrom(context.settings), context.Fetching(),
                            [](const HostEvent& event) { Fail(event.message, kExitOk); });
    const BookMoveResult moved = MoveBook(scheduler, *store, request);
    if (!moved.moved) return Fail("move: " + moved.error);
    // A move that did happen may still carry an error text; it is reported without failing the
    // command.
    if (!moved.error.empty()) Fail("move: " + moved.error, kExitOk);
    // Without a kept place there is nothing to map, so only the number of stored chapters taken
    // over is reported.
    if (!moved.before) {
        Fail("move: no place was kept in the book; " + std::to_string(moved.chaptersKept) +
                 " stored chapters taken over",
             kExitOk);
        return kExitOk;
    }
    // When no chapter matches by title or number, the old place is printed pointing to the
    // contents, and reading restarts there.
    if (moved.match == TitleMatch::None) {
        WriteOut(PlaceText(*moved.before) + " \xA1\xFA " + Utf8ToGbk("目录") + "\n");
        Fail("move: " + target->name +
                 " has no chapter of that title or number; reading starts at the contents",
             kExitOk);
        return kExitOk;
    }
    // Otherwise the line shows the old place and the new one, each in the form 第N章 title.
    WriteOut(PlaceText(*moved.before) + " \xA1\xFA " + PlaceText(moved.after) + "\n");
    return kExitOk;
}

}  // namespace novel::cli
