#include "app/Startup.h"

#include <QFile>
#include <atomic>
#include <cstdio>
#include <functional>

#include "app/AllSearch.h"
#include "app/BookWork.h"
#include "app/BookshelfFlows.h"
#include "app/Browsing.h"
#include "app/ChangeSource.h"
#include "app/KeptTextSearch.h"
#include "app/MainWindow.h"
#include "app/NoticeFlow.h"
#include "app/Reading.h"
#include "app/ReadingMemory.h"
#include "app/Search.h"
#include "app/ShelfCovers.h"
#include "app/SourceChoice.h"
#include "app/StartupTrace.h"
#include "demo/DemoServer.h"
#include "platform/PlatformWindow.h"
#include "reader/SiteReader.h"
#include "runtime/gui/LocalPages.h"

// The installed pages are compiled into this static library; its resources
// must be registered by hand (outside any namespace).
static void RegisterInstalledPages() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(installed_pages);
        return true;
    }();
    (void)registered;
}

namespace novel::app {
namespace {

// The pages and style sheets installed with the program (Qt resources).
constexpr const char* kInstalledPages[] = {"booksources.html", "mulu.css", "page.css"};

// Writes each installed page into the html folder unless a file of that
// name is already there (the user may have restyled it). False when the
// folder cannot be made or a missing page cannot be written.
bool InstallMissingPages(const Path& htmlFolder) {
    if (!MakeFolders(htmlFolder)) return false;
    RegisterInstalledPages();
    bool allThere = true;
    for (const char* name : kInstalledPages) {
        const Path target = JoinPath(htmlFolder, name);
        if (FileExists(target)) continue;
        QFile source(QStringLiteral(":/installed/html/") + QString::fromLatin1(name));
        if (!source.open(QIODevice::ReadOnly)) {
            allThere = false;
            continue;
        }
        const QByteArray bytes = source.readAll();
        if (!WriteWholeFile(target,
                            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
            allThere = false;
    }
    return allThere;
}

// A demo site another program keeps from its port serves on another: the
// reader is told once the main window is up, and stderr says so at once.
void NoteMovedDemoSites(Program& program) {
    for (const demo::DemoPortMove& moved : program.demo->Moved()) {
        std::fprintf(stderr,
                     "novel-reader: port %d of the demo library is taken by another program; serving on "
                     "127.0.0.1:%d, its books keep their addresses\n",
                     moved.wanted, moved.served);
        program.movedDemoSites += Text(texts::kDemoPortTakenPrefix) + IntToText(moved.wanted) +
                                  Text(texts::kDemoPortTakenMiddle) + IntToText(moved.served) +
                                  Text(texts::kDemoPortTakenSuffix);
    }
}

}  // namespace

bool PrepareProgram(Program& program, const Settings& settings, std::string& error) {
    ProgramState& state = program.state;
    state.settings = settings;
    if (settings.UsesDemoSite() || settings.UsesDemoNotice()) {
        demo::DemoSiteOptions options;
        options.port = settings.demoPort;
        options.secondPort = settings.demoSecondPort;
        options.otherPortWhenTaken = true;
        program.demo = std::make_unique<demo::DemoServer>(options, settings.cipherKey);
        if (!program.demo->Ok()) {
            error = "the embedded demo library could not start: " + program.demo->Error();
            program.demo.reset();
            return false;
        }
        NoteMovedDemoSites(program);
    }
    LoadSources(program, InstalledSourcesFolder(ExecutableFolder()));
    // The notice's ad pages open in the browser, which reaches the demo
    // library only where it listens.
    state.noticeServer =
        settings.UsesDemoNotice() ? program.demo->ServedAddress() : settings.NoticeServerAddress();

    const Path htmlFolder = HtmlFolder(settings.programFolder);
    if (!InstallMissingPages(htmlFolder)) {
        std::fprintf(
            stderr,
            "novel-reader: the html folder %s could not be prepared; books and chapters cannot be opened "
            "(choose a writable program folder with --folder)\n",
            htmlFolder.c_str());
        program.unpreparedHtmlFolder = htmlFolder;
    }
    // The pages are shown in the characters the reader chose (ShownScript.h).
    program.state.shownScript = ReadShownScript(settings.programFolder);
    program.state.searchAll = ReadSearchAll(settings.programFolder);
    ServeShownPages(program.state.shownScript, htmlFolder);
    // Its converter is made on a worker, so that the first page shown does
    // not wait on the UI thread while its tables are built (up to about a
    // hundred milliseconds).
    if (ModeOf(program.state.shownScript))
        program.workers.Start(
            [script = program.state.shownScript](const std::atomic<bool>&) { ShownConverter(script); });
    StartReadingStore(program);
    program.changeOpenBookSource = [&program] { ChangeOpenBookSource(program); };
    return true;
}

MainWindowEvents MainWindowFlows(Program& program) {
    return {
        // Bound straight to the flows: a click goes from the window to its
        // flow with nothing between.
        .tabClicked = std::bind_front(FillCategoryList, std::ref(program)),
        .searchClicked = std::bind_front(RequestSearch, std::ref(program)),
        .searchBoxKey = std::bind_front(SearchBoxKey, std::ref(program)),
        .bookshelfClicked = std::bind_front(LoadBookshelf, std::ref(program)),
        .sourceClicked = std::bind_front(ShowSourceMenu, std::ref(program)),
        .allSourcesClicked = std::bind_front(ToggleAllSources, std::ref(program)),
        .cancelJob = std::bind_front(CancelBookJob, std::ref(program)),
        .rowOpened =
            [&program] {
                if (program.mainWindow && program.mainWindow->ShowsTextHits())
                    OpenTextHit(program);
                else
                    OpenSelectedBook(program);
                BookOpenedFromList(program);
            },
        .menuItem =
            [&program](int item) {
                using namespace main_window;
                if (item == kMenuItemRead) OpenSelectedBook(program);
                if (item == kMenuItemAddToShelf) AddToBookshelf(program);
                if (item == kMenuItemContinue) ContinueSelectedBook(program);
                if (item == kMenuItemRead || item == kMenuItemContinue) BookOpenedFromList(program);
                if (item == kMenuItemDownload) DownloadSelectedBook(program);
                if (item == kMenuItemExportEpub) ExportSelectedBook(program, ExportFormat::Epub);
                if (item == kMenuItemExportTxt) ExportSelectedBook(program, ExportFormat::Txt);
                if (item == kMenuItemCheckUpdates) CheckShelfForUpdates(program);
                if (item == kMenuItemRemoveFromShelf) RemoveSelectedFromShelf(program);
                if (item == kMenuItemChangeSource) ChangeSelectedBookSource(program);
                if (item == kMenuItemShelfGroup) GroupSelectedBook(program);
            },
        .removeSelected = std::bind_front(RemoveSelectedFromShelf, std::ref(program)),
        .shelfViewClicked = std::bind_front(SwitchShelfView, std::ref(program)),
        .shelfChoiceChanged = std::bind_front(ChooseShelfOrderAndGroup, std::ref(program)),
        .selectedHasPlace = std::bind_front(SelectedBookHasPlace, std::ref(program)),
    };
}

void CreateMainWindow(Program& program) {
    program.mainWindow = std::make_unique<MainWindow>(program.state.notice, MainWindowFlows(program));
    MainWindow& window = *program.mainWindow;
    window.SetShownScript(program.state.shownScript);
    // The created handler: the captions of the tabs, the skin, the notice
    // worker, then the whole window composed.
    program.state.categoryCaptions = TabCaptions(program.state.source);
    window.BuildSkin(program.state.categoryCaptions, SourceLinkText(program.state.source));
    window.ShowAllSourcesLink(AllSourcesLinkText(program.state.searchAll));
    StartNoticeWorker(program);
    window.Compose();
    MarkStartupStage("created handler done");
    MarkFirstPaint(window.Window());
    window.Window().show();
    MarkStartupStage("window shown");
    // Once the window is up: the reader learns why no book will open.
    if (!program.unpreparedHtmlFolder.empty())
        program.workers.ToUi().Post(
            [&program] { ShowMessage(program, Text(texts::kHtmlFolderNotMade), false); });
    if (!program.movedDemoSites.empty())
        program.workers.ToUi().Post([&program] { ShowMessage(program, program.movedDemoSites, true); });
    if (!program.unreadSources.empty())
        program.workers.ToUi().Post([&program] {
            ShowMessage(program, Text(texts::kSourcesNotRead) + program.unreadSources, false);
        });
}

}  // namespace novel::app
