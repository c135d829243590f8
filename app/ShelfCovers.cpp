/*
 * Keeps the bookshelf's cover view in step with three settings (view, order, group) and with the
 * reading store. Each public function first asks ShelfWindow for a main window that is showing the
 * shelf and does nothing without one. FillCoverGrid builds the grid: it orders the ResultRows
 * books through ShelfEntries, gathers their groups for the head, keeps only the chosen group's
 * books as cards, and hands the grid a loader that draws covers later on the grid's own thread.
 * The setting writers call FillCoverGrid again so the grid shows the new choice at once.
 */
#include "app/ShelfCovers.h"

#include <QInputDialog>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "app/CoverGrid.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ReadingMemory.h"
#include "app/ShownScript.h"
#include "book/ShelfEntries.h"
#include "cover/CoverPictures.h"
#include "platform/PlatformWindow.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Settings.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

constexpr std::string_view kViewKey = "shelf-view";
constexpr std::string_view kOrderKey = "shelf-sort";
constexpr std::string_view kGroupKey = "shelf-group";
constexpr std::string_view kCoversView = "covers";

// The orders in the head's order, with their names there.
constexpr ShelfOrder kOrders[] = {ShelfOrder::LastRead, ShelfOrder::Name, ShelfOrder::Author,
                                  ShelfOrder::NewChapters};

// Reads the settings file afresh on each call; a missing key gives an empty string, which callers
// treat as the default (list view, LastRead order, all groups).
std::string SettingOf(const Program& program, std::string_view key) {
    const auto values = ReadSettingValues(program.state.settings.programFolder);
    const auto found = values.find(std::string(key));
    return found != values.end() ? found->second : std::string();
}

// A failed write is only reported on stderr; the caller still changes the view, so the choice is
// lost at the next start.
void KeepSetting(const Program& program, std::string_view key, std::string_view value) {
    if (!WriteSetting(program.state.settings.programFolder, key, value))
        std::fprintf(stderr, "novel-reader: cannot write %.*s to settings.ini\n",
                     static_cast<int>(key.size()), key.data());
}

// Null when there is no main window or it is not showing the shelf; every public function below
// returns early then.
MainWindow* ShelfWindow(Program& program) {
    if (!program.mainWindow || !program.mainWindow->ShowsShelf()) return nullptr;
    return program.mainWindow.get();
}

// Covers are made on the grid's own thread through a store connection of
// its own, opened there at the first cover: the UI thread's reads never
// wait behind a cover's bytes.
CoverLoader MakeCoverLoader(Path storeFile) {
    // The connection and the opened flag sit in shared_ptrs so every copy of the loader shares one
    // connection.
    auto connection = std::make_shared<std::unique_ptr<ChapterStore>>();
    auto opened = std::make_shared<bool>(false);
    return [storeFile = std::move(storeFile), connection, opened](const CoverCard& card, QSize size) {
        // The flag is set before Open, so a failed open is not retried, and an empty store file
        // never opens anything.
        if (!*opened && !storeFile.empty()) {
            *opened = true;
            *connection = ChapterStore::Open(storeFile).store;
        }
        std::string kept;
        if (*connection)
            if (auto cover = (*connection)->Cover(card.address)) kept = std::move(cover->image);
        // With no connection or no kept cover, `kept` stays empty and the cover is drawn from the
        // name and author alone.
        return cover::BookCover(kept, card.name, card.author, size);
    };
}

void FillCoverGrid(Program& program, MainWindow& window) {
    ReadingStore* store = UsableStore(program);
    const std::string orderName = SettingOf(program, kOrderKey);
    const ShelfOrder order = ShelfOrderNamed(orderName).value_or(ShelfOrder::LastRead);
    const Text chosenGroup = Utf8ToGbk(SettingOf(program, kGroupKey));
    const NovelRows& rows = program.state.ResultRows;
    // Absolute address to zero-based list row; emplace keeps the first row, so if rows 1 and 3
    // share an address both map to 0.
    std::map<Text, int, std::less<>> firstRow;
    for (std::size_t r = 1; r <= rows.Rows(); ++r)
        firstRow.emplace(AbsoluteBookAddress(program.state, rows.Row(r).address), static_cast<int>(r - 1));
    const std::vector<ShelfEntry> entries = ShelfEntries(
        rows, [&](const Text& address) { return AbsoluteBookAddress(program.state, address); },
        [&](const Text& address) { return store != nullptr ? store->Facts(address) : ShelfFacts(); }, order);

    // std::set sorts and de-duplicates the names, and that sorted order is the group list in the
    // head.
    std::set<Text> groups;
    for (const ShelfEntry& entry : entries)
        if (!entry.facts.group.empty()) groups.insert(entry.facts.group);
    const std::vector<Text> groupList(groups.begin(), groups.end());
    const auto chosen = std::find(groupList.begin(), groupList.end(), chosenGroup);
    // 0 means all books; a chosen group in place k of the list gives k+1, and a group no book
    // still has falls back to 0.
    const int groupIndex = chosen == groupList.end() ? 0 : static_cast<int>(chosen - groupList.begin()) + 1;

    const ShownScript script = program.state.shownScript;
    std::vector<CoverCard> cards;
    cards.reserve(entries.size());
    for (const ShelfEntry& entry : entries) {
        if (groupIndex > 0 && entry.facts.group != chosenGroup) continue;
        cards.push_back(CoverCard{.row = firstRow[entry.address],
                                  .name = ShownText(script, entry.record.name),
                                  .author = ShownText(script, entry.Author()),
                                  .address = entry.address,
                                  .placeNumber = entry.facts.placeNumber,
                                  .placeTitle = ShownText(script, entry.facts.placeTitle),
                                  .progress = entry.Progress(),
                                  .newChapters = entry.facts.newChapters});
    }
    CoverGrid& grid = window.Covers();
    // The order's place in kOrders matches the names passed to SetChoices, e.g. Author gives 2,
    // the third name.
    const int orderIndex =
        static_cast<int>(std::find(std::begin(kOrders), std::end(kOrders), order) - std::begin(kOrders));
    grid.SetChoices({Text(texts::kShelfSortRead), Text(texts::kShelfSortName), Text(texts::kShelfSortAuthor),
                     Text(texts::kShelfSortNew)},
                    groupList, {orderIndex, groupIndex});
    // A fresh loader, and so a fresh store connection, on every fill.
    grid.SetLoader(MakeCoverLoader(store != nullptr ? store->StoreFile() : Path()));
    grid.SetCards(std::move(cards));
}

}  // namespace

void ShowShelfView(Program& program) {
    MainWindow* window = ShelfWindow(program);
    if (window == nullptr) return;
    // Only the exact value "covers" picks the cover view; any other or missing value shows the
    // list.
    const bool covers = SettingOf(program, kViewKey) == kCoversView;
    if (covers) FillCoverGrid(program, *window);
    window->ShowCoverGrid(covers);
}

void SwitchShelfView(Program& program) {
    MainWindow* window = ShelfWindow(program);
    if (window == nullptr) return;
    const bool covers = !window->ShowsCoverGrid();
    // The new view is the opposite of what the window shows now, kept before the grid is filled.
    KeepSetting(program, kViewKey, covers ? kCoversView : "list");
    if (covers) FillCoverGrid(program, *window);
    window->ShowCoverGrid(covers);
}

void ChooseShelfOrderAndGroup(Program& program, int order, int group) {
    MainWindow* window = ShelfWindow(program);
    if (window == nullptr || !window->ShowsCoverGrid()) return;
    // Out-of-range indexes are pinned, e.g. 7 picks NewChapters and -1 picks LastRead.
    const std::size_t orderIndex = static_cast<std::size_t>(std::clamp(order, 0, 3));
    KeepSetting(program, kOrderKey, ShelfOrderName(kOrders[orderIndex]));
    // The group's name, not its place: groups come and go.
    Text name;
    // The head's group index is 1-based into the groups sorted as a std::set; an index past the
    // end leaves the name empty, meaning all.
    if (group > 0) {
        std::set<Text> groups;
        ReadingStore* store = UsableStore(program);
        const NovelRows& rows = program.state.ResultRows;
        for (std::size_t r = 1; store != nullptr && r <= rows.Rows(); ++r)
            if (Text g = store->Facts(AbsoluteBookAddress(program.state, rows.Row(r).address)).group;
                !g.empty())
                groups.insert(std::move(g));
        if (static_cast<std::size_t>(group) <= groups.size()) name = *std::next(groups.begin(), group - 1);
    }
    KeepSetting(program, kGroupKey, GbkToUtf8(name));
    FillCoverGrid(program, *window);
}

void RefillCoverView(Program& program) {
    MainWindow* window = ShelfWindow(program);
    if (window == nullptr || !window->ShowsCoverGrid()) return;
    // The place saved as the reader window closed is written first.
    if (ReadingStore* store = UsableStore(program)) store->FlushWrites();
    // Read before the refill replaces the cards, so the same row can be chosen again after it.
    const int selected = window->SelectedRow();
    FillCoverGrid(program, *window);
    if (selected >= 0) window->Covers().SelectRow(selected);
}

void GroupSelectedBook(Program& program) {
    MainWindow* window = ShelfWindow(program);
    ReadingStore* store = UsableStore(program);
    if (window == nullptr || store == nullptr) return;
    const int selected = window->SelectedRow();
    const NovelRows& rows = program.state.ResultRows;
    // `selected` is zero-based while Row counts from 1, hence the +1 below.
    if (selected < 0 || static_cast<std::size_t>(selected) >= rows.Rows()) return;
    const NovelRow& book = rows.Row(static_cast<std::size_t>(selected) + 1);
    const Text address = AbsoluteBookAddress(program.state, book.address);
    const Text current = store->Facts(address).group;
    std::optional<Text> named;
    // When set, this hook is asked instead of the dialog.
    if (program.askShelfGroup) {
        named = program.askShelfGroup(book.name, current);
    } else {
        bool ok = false;
        const QString typed = QInputDialog::getText(&window->Window(), gui::ToDisplay(texts::kProgramCaption),
                                                    gui::ToDisplay(texts::kShelfGroupPrompt),
                                                    QLineEdit::Normal, gui::ToDisplay(current), &ok);
        // A cancelled dialog leaves `named` unset and nothing changes; an empty or all-blank
        // answer takes the book out of its group.
        if (ok) named = gui::FromDisplay(typed.trimmed());
    }
    if (!named) return;
    store->SetGroup(address, *named);
    // Flushed first so the refill below reads the new group from the store.
    store->FlushWrites();
    if (window->ShowsCoverGrid()) {
        FillCoverGrid(program, *window);
        window->Covers().SelectRow(selected);
    }
}

}  // namespace novel::app
