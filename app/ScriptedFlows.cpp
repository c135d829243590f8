#include "app/ScriptedFlows.h"

#include "app/AllSearch.h"
#include "app/BookWork.h"
#include "app/BookshelfFlows.h"
#include "app/Browsing.h"
#include "app/CoverGrid.h"
#include "app/KeptTextSearch.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "app/Reading.h"
#include "app/ReadingMemory.h"
#include "app/Search.h"
#include "app/ShelfCovers.h"
#include "app/SourceChoice.h"
#include "library/Bookshelf.h"
#include "platform/PlatformWindow.h"
#include "reader/PageBuilders.h"
#include "runtime/core/Gbk.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/EditBox.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/LocalPages.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

// The category pictured by the list flows: "玄幻魔法".
constexpr std::int32_t kPicturedTab = 2;
constexpr int kShelfBooks = 3;
constexpr int kShelfCovers = 8;

bool NoWorkerRunning(const Program& program) { return program.workers.Running() == 0; }

bool ListFilled(const Program& program) {
    const gui::ListView* list = program.mainWindow ? program.mainWindow->controls.resultList : nullptr;
    return NoWorkerRunning(program) && list != nullptr && list->RowCount() > 0 &&
           static_cast<std::size_t>(list->RowCount()) == program.state.ResultRows.Rows();
}

// A download shows in the strip with a few chapters done and more to come.
bool DownloadUnderWay(const Program& program) {
    const auto& jobs = program.bookWork.jobs;
    if (jobs.empty() || !jobs.front().contentsRead) return false;
    const DownloadProgress& progress = jobs.front().progress;
    return progress.done >= 30 && progress.left.count() >= 0 && progress.done < progress.all;
}

// The reader window shows `page` and has taken its title.
bool ReaderShows(const Program& program, std::string_view page) {
    const ReaderWindow* reader = program.readerWindow.data();
    if (reader == nullptr || !reader->Pane()->HasView() || reader->windowTitle().isEmpty()) return false;
    const gui::BrowserPane& pane = *reader->Pane();
    return !pane.IsLoading() && pane.Url().path().endsWith(QString::fromUtf8(page.data(), page.size()));
}

void AddCategorySteps(Program& program, std::vector<ScriptStep>& steps) {
    steps.push_back({[&program] { return NoWorkerRunning(program); },
                     [&program] { SelectCategory(program, kPicturedTab); }});
}

// The first row whose book name holds `mark`, else the first row.
int RowNamed(const Program& program, std::string_view mark) {
    const NovelRows& rows = program.state.ResultRows;
    for (std::size_t r = 1; r <= rows.Rows(); ++r)
        if (rows.Row(r).name.find(mark) != Text::npos) return static_cast<int>(r - 1);
    return 0;
}

// Opens the book of row 0, or with `mark` the first book whose name holds it.
void AddContentsSteps(Program& program, std::vector<ScriptStep>& steps, std::string_view mark = {}) {
    AddCategorySteps(program, steps);
    steps.push_back({[&program] { return ListFilled(program); },
                     [&program, mark] {
                         program.mainWindow->controls.resultList->SetSelectedRow(
                             mark.empty() ? 0 : RowNamed(program, mark));
                         OpenSelectedBook(program);
                     }});
    steps.push_back({[&program] { return ReaderShows(program, kTocPageName); }, [] {}});
}

// The flows of the demo library's second site ("second-category" and so
// on) begin by choosing its source, as the source link's menu does.
constexpr std::string_view kSecondSitePrefix = "second-";

void AddSecondSiteStep(Program& program, std::vector<ScriptStep>& steps) {
    steps.push_back({[] { return true; },
                     [&program] {
                         const auto& sources = program.state.sources.sources;
                         for (std::size_t i = 0; i < sources.size(); ++i)
                             if (sources[i].demoSite == 2) SwitchSource(program, i);
                     }});
}

// The words the text-search flows look for: four characters from the
// middle of the kept chapter's second paragraph; empty until it is kept.
Text KeptWordsOf(Program& program, const Text& chapter) {
    ReadingStore* store = UsableStore(program);
    if (store == nullptr) return {};
    StoreOpenResult opened = ChapterStore::Open(store->StoreFile());
    const std::optional<StoredChapter> kept = opened.store ? opened.store->Chapter(chapter) : std::nullopt;
    if (!kept) return {};
    const std::string text = SearchableText(kept->text);
    // Characters 6 to 9 of the second line (else of the first).
    std::size_t at = text.find('\n') + 1 < text.size() ? text.find('\n') + 1 : 0;
    const auto step = [&](std::size_t from) {
        do ++from;
        while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80);
        return from;
    };
    for (int n = 0; n < 6; ++n) at = step(at);
    std::size_t end = at;
    for (int n = 0; n < 4; ++n) end = step(end);
    if (end > text.size() || text.substr(at, end - at).find('\n') != std::string::npos) return {};
    return Utf8ToGb18030(text.substr(at, end - at));
}

bool IndexCaughtUp(Program& program) {
    ReadingStore* store = UsableStore(program);
    if (store == nullptr || program.readerWindow) return false;
    StoreOpenResult opened = ChapterStore::Open(store->StoreFile());
    return opened.store && opened.store->IndexState().waiting == 0 && opened.store->IndexState().total > 0;
}

// The reader window in the night theme; false when it is not open.
bool TurnNight(Program& program) {
    if (program.readerWindow.isNull()) return false;
    ChapterPresentation night = program.readerWindow->Presentation();
    night.theme = ReadingTheme::Night;
    program.readerWindow->SetPresentation(night);
    return true;
}

}  // namespace

ScriptedFlow MakeScriptedFlow(Program& program, std::string_view name) {
    ScriptedFlow flow;
    auto mainWindow = [&program]() -> QWidget* {
        return program.mainWindow ? &program.mainWindow->Window() : nullptr;
    };
    auto readerWindow = [&program]() -> QWidget* { return program.readerWindow.data(); };
    // A book of the second site whose name carries a character GBK lacks.
    static const Text kOutsideGbk = Utf8ToGb18030("\U00020BB7");
    auto searched = std::make_shared<Text>();
    std::string_view mark;
    if (name.starts_with(kSecondSitePrefix)) {
        name.remove_prefix(kSecondSitePrefix.size());
        if (name != "category" && name != "contents" && name != "chapter") return flow;
        AddSecondSiteStep(program, flow.steps);
        mark = kOutsideGbk;
    }

    if (name == "home") {
        flow.window = mainWindow;
    } else if (name == "category") {
        AddCategorySteps(program, flow.steps);
        flow.steps.push_back({[&program] { return ListFilled(program); }, [] {}});
        flow.window = mainWindow;
    } else if (name == "bookshelf") {
        // The confirmations of the adds are not part of the picture.
        program.showMessage = [](const Text&, bool) {};
        AddCategorySteps(program, flow.steps);
        flow.steps.push_back({[&program] { return ListFilled(program); },
                              [&program] {
                                  for (int row = 0; row < kShelfBooks &&
                                                    row < program.mainWindow->controls.resultList->RowCount();
                                       ++row) {
                                      program.mainWindow->controls.resultList->SetSelectedRow(row);
                                      AddToBookshelf(program);
                                  }
                                  LoadBookshelf(program);
                              }});
        flow.steps.push_back({[&program] { return ListFilled(program); }, [] {}});
        flow.window = mainWindow;
    } else if (name == "shelf-covers") {
        // The same shelf as covers, pictured once every cover in view is made.
        program.showMessage = [](const Text&, bool) {};
        AddCategorySteps(program, flow.steps);
        flow.steps.push_back({[&program] { return ListFilled(program); },
                              [&program] {
                                  for (int row = 0; row < kShelfCovers &&
                                                    row < program.mainWindow->controls.resultList->RowCount();
                                       ++row) {
                                      program.mainWindow->controls.resultList->SetSelectedRow(row);
                                      AddToBookshelf(program);
                                  }
                                  LoadBookshelf(program);
                                  if (!program.mainWindow->ShowsCoverGrid()) SwitchShelfView(program);
                              }});
        flow.steps.push_back({[&program] {
                                  const CoverGrid& grid = program.mainWindow->Covers();
                                  return program.mainWindow->ShowsCoverGrid() && grid.CoversPending() == 0 &&
                                         grid.CoversMade() > 0;
                              },
                              [] {}});
        flow.window = mainWindow;
    } else if (name == "all-search") {
        // A search of every source for "剑", pictured once every source has
        // answered.
        flow.steps.push_back({[] { return true; },
                              [&program] {
                                  if (!program.state.searchAll) ToggleAllSources(program);
                                  program.mainWindow->controls.searchBox->SetText(Utf8ToGb18030("剑"));
                                  if (const auto button = program.mainWindow->SearchButtonIndex())
                                      RequestSearch(program, *button);
                              }});
        flow.steps.push_back(
            {[&program] { return program.state.listWorkersInFlight == 0 && ListFilled(program); }, [] {}});
        flow.window = mainWindow;
    } else if (name == "download") {
        // A whole book downloading from the category list, pictured once a
        // few of its chapters are stored; the end's message is not part of it.
        program.showMessage = [](const Text&, bool) {};
        AddCategorySteps(program, flow.steps);
        flow.steps.push_back({[&program] { return ListFilled(program); },
                              [&program] {
                                  program.mainWindow->controls.resultList->SetSelectedRow(0);
                                  DownloadSelectedBook(program);
                              }});
        flow.steps.push_back({[&program] { return DownloadUnderWay(program); }, [] {}});
        flow.window = mainWindow;
        flow.keepsWorking = true;
    } else if (name == "contents") {
        AddContentsSteps(program, flow.steps, mark);
        flow.window = readerWindow;
    } else if (name == "chapter") {
        AddContentsSteps(program, flow.steps, mark);
        // The address a click on the first chapter link asks the pane for.
        flow.steps.back().act = [&program] {
            if (program.readerWindow.isNull()) return;
            program.readerWindow->Pane()->Navigate(gui::LocalFolderAddress() + "12345678" +
                                                   Text(kChapterLinkMarker) + "1");
        };
        flow.steps.push_back({[&program] { return ReaderShows(program, kChapterPageName); }, [] {}});
        flow.window = readerWindow;
    } else if (name == "reading-settings") {
        // The chapter in the night theme, with the settings panel open.
        flow = MakeScriptedFlow(program, "chapter");
        flow.steps.back().act = [&program] {
            if (TurnNight(program)) program.readerWindow->ToggleSettings();
        };
    } else if (name == "text-search" || name == "text-hit") {
        // The first chapter read (and so kept and indexed), then a few of its
        // words searched for on the bookshelf; "text-hit" opens the hit.
        flow = MakeScriptedFlow(program, "chapter");
        flow.steps.back().act = [&program] {
            const Text book = program.state.openBook;
            program.readerWindow->close();
            NovelRow record;
            record.name = program.state.ResultRows.Row(1).name;
            record.address = book;
            AppendBookRecord(BookshelfFile(program.state), record);
        };
        flow.steps.push_back({[&program, searched] {
                                  if (searched->empty())
                                      *searched =
                                          KeptWordsOf(program, program.state.ChapterList.Row(1).address);
                                  return IndexCaughtUp(program) && !searched->empty();
                              },
                              [&program, searched] {
                                  LoadBookshelf(program);
                                  program.mainWindow->controls.searchBox->SetText(*searched);
                                  SearchKeptText(program);
                              }});
        flow.steps.push_back(
            {[&program] { return ListFilled(program) && program.mainWindow->ShowsTextHits(); }, [] {}});
        flow.window = mainWindow;
        if (name == "text-hit") {
            flow.steps.back().act = [&program] {
                program.mainWindow->controls.resultList->SetSelectedRow(0);
                OpenTextHit(program);
            };
            flow.steps.push_back({[&program] { return ReaderShows(program, kChapterPageName); }, [] {}});
            flow.window = readerWindow;
        }
    } else if (name == "night-contents") {
        // Back on the contents in the night theme after the first chapter:
        // with the store on, the place is marked.
        flow = MakeScriptedFlow(program, "chapter");
        flow.steps.back().act = [&program] {
            if (TurnNight(program)) program.readerWindow->ShowPage(kTocPageName);
        };
        flow.steps.push_back({[&program] { return ReaderShows(program, kTocPageName); }, [] {}});
    }
    return flow;
}

}  // namespace novel::app
