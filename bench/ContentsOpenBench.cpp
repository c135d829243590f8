// How long the contents page of a 10,000-chapter book takes to open with
// the reading store on: the program made as at start (its store in a
// temporary folder) against a demo library whose big book has 10,000
// chapters, the book and its contents kept in the store and the reader's
// place at chapter 5,000, as after a few evenings of reading. Each round
// opens the book from the store as the list's "阅读" does: the kept contents
// read, the contents page written, the reader window opened on it; the clock
// stops once the pane has shown the page and a script run in the page after
// it has answered (everything the window lays over the page is there then).
// The window is closed between rounds. The first round, which also starts
// the browser, is not counted. Prints one line: the median and the range.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "app/Reading.h"
#include "app/ReadingMemory.h"
#include "demo/DemoServer.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "reader/Source.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/GuiRuntime.h"
#include "store/ReadingStore.h"

namespace {

constexpr int kChapters = 10000;
constexpr int kReadTo = 5000;

// Lets events through until `done` holds or `ms` have passed.
template <typename Condition>
bool WaitFor(Condition done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace novel;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    gui::GuiRuntime gui(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    demo::DemoSiteOptions options;
    options.size.bigBookChapters = kChapters;
    const demo::DemoServer site(options, kDefaultCipherKey);
    const QTemporaryDir folder;
    if (!site.Ok() || !folder.isValid()) {
        std::fprintf(stderr, "contents open: no demo library or no temporary folder\n");
        return gui.EndProgram(1);
    }
    Settings settings;
    settings.programFolder = folder.path().toStdString();
    settings.siteBase = site.BaseAddress();
    settings.storeFile = JoinPath(settings.programFolder, kStoreFileName);
    settings.prefetch = 0;

    app::Program program;
    std::string error;
    if (!app::PrepareProgram(program, settings, error) || !program.store->HasStore()) {
        std::fprintf(stderr, "contents open: %s\n", error.empty() ? "no store" : error.c_str());
        return gui.EndProgram(1);
    }
    const Text book = site.BaseAddress() + "/book/1001/index.html";
    ContentsResult contents = OpenBookContents("book", book, settings.programFolder, program.state.random);
    if (contents.chapters.Rows() != static_cast<std::size_t>(kChapters)) {
        std::fprintf(stderr, "contents open: the big book has %zu chapters\n", contents.chapters.Rows());
        return gui.EndProgram(1);
    }
    // The book kept as opening it keeps it, and the reader's place in it.
    program.state.ChapterList = contents.chapters;
    program.state.currentChapter = kReadTo;
    program.state.bookSource = BuiltInSource();
    app::RememberBook(program, "book", book, "");
    ReadingStore& store = *program.store;
    store.SavePosition(book, ReadingPosition{contents.chapters.Row(kReadTo).address, 0.5, 0});
    if (!WaitFor([&] { return store.Position(book) && store.Contents(book).Rows() == kChapters; }, 30000)) {
        std::fprintf(stderr, "contents open: the book was not kept\n");
        return gui.EndProgram(1);
    }

    const QString contentsPage = QString::fromLatin1(kTocPageName.data(), kTocPageName.size());
    std::vector<double> times;
    for (int round = 0; round <= rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        // What opening a kept book does on the UI thread (app/Reading.cpp).
        ChapterRows kept = store.Contents(book);
        if (!WriteContentsPage(BuiltInSource(), "book", kept, settings.programFolder, program.state.random)) {
            std::fprintf(stderr, "contents open: the contents page was not written\n");
            return gui.EndProgram(1);
        }
        program.state.ChapterList = std::move(kept);
        program.state.openBook = book;
        program.state.currentChapter = 0;
        const QPointer<app::ReaderWindow> window = app::OpenReaderWindow(program);
        const bool shown = WaitFor(
            [&] {
                return window && window->Pane()->Url().fileName() == contentsPage &&
                       !window->Pane()->IsLoading();
            },
            120000);
        bool answered = false;
        if (shown)
            window->Pane()->RunScript(QStringLiteral("document.links.length"),
                                      [&answered](const QVariant&) { answered = true; });
        if (!shown || !WaitFor([&] { return answered; }, 60000)) {
            std::fprintf(stderr, "contents open: the contents page was not shown\n");
            return gui.EndProgram(1);
        }
        if (round > 0) times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        window->close();
        WaitFor([&] { return window.isNull(); }, 10000);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                            : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::printf(
        "contents page of %d chapters opened from the store: median %.1f ms over %zu rounds (%.1f to %.1f)\n",
        kChapters, median, sorted.size(), sorted.front(), sorted.back());
    std::fflush(stdout);
    program.workers.StopAll();
    app::StopReadingStore(program);
    return gui.EndProgram(0);
}
