// The UI thread's longest stall while the reader window fetches 1,000
// chapters ahead: the program made as at start (its reading store in a
// temporary folder, the gap between requests 0, "prefetch" 1,000) against a
// demo library whose big book has 1,001 chapters. The reader window shows
// chapter 1 in its browser pane; the chapters after it are fetched ahead and
// stored meanwhile. From when the chapter is shown, a timer on the UI thread asks to run every millisecond
// and the longest time between two of its runs, less that millisecond, is
// the stall. Prints one line: chapters stored, seconds, longest stall.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "demo/DemoServer.h"
#include "reader/SiteReader.h"
#include "runtime/gui/GuiRuntime.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"

int main(int argc, char** argv) {
    using namespace novel;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    gui::GuiRuntime gui(argc, argv);
    constexpr int kAhead = 1000;

    demo::DemoSiteOptions options;
    options.size.bigBookChapters = kAhead + 1;
    const demo::DemoServer site(options, kDefaultCipherKey);
    const QTemporaryDir folder;
    if (!site.Ok() || !folder.isValid()) {
        std::fprintf(stderr, "reader stall: no demo library or no temporary folder\n");
        return gui.EndProgram(1);
    }
    Settings settings;
    settings.programFolder = folder.path().toStdString();
    settings.siteBase = site.BaseAddress();
    settings.storeFile = JoinPath(settings.programFolder, kStoreFileName);
    settings.prefetch = kAhead;
    settings.requestGapLowMs = settings.requestGapHighMs = 0;

    app::Program program;
    std::string error;
    if (!app::PrepareProgram(program, settings, error) || !program.store->HasStore()) {
        std::fprintf(stderr, "reader stall: %s\n", error.empty() ? "no store" : error.c_str());
        return gui.EndProgram(1);
    }
    const Text book = site.BaseAddress() + "/book/1001/index.html";
    ContentsResult contents = OpenBookContents("book", book, settings.programFolder, program.state.random);
    if (contents.chapters.Rows() != static_cast<std::size_t>(kAhead) + 1) {
        std::fprintf(stderr, "reader stall: the big book has %zu chapters\n", contents.chapters.Rows());
        return gui.EndProgram(1);
    }
    program.state.ChapterList = std::move(contents.chapters);
    program.state.openBook = book;
    app::ReaderWindow* window = app::OpenReaderWindow(program);
    program.state.currentChapter = 1;
    window->ShowChapterOrContents(ReaderStep::ShowChapter);

    // A second connection counts what is stored, as another program would.
    auto counter = std::move(ChapterStore::Open(settings.storeFile).store);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // Measured from when chapter 1 is shown: fetching ahead starts then,
    // and the browser's own start-up before it is not what is measured.
    bool shown = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (!shown) shown = window->ShowsChapter();
        if (shown && last != 0) longest = std::max(longest, now - last);
        if (shown) last = now;
    });
    tick.start(1);
    // Counted on a thread of its own, so the count is no part of the stall.
    std::atomic<std::int64_t> stored{0};
    std::atomic<bool> done{false};
    std::thread countThread([&] {
        while (!done) {
            stored = counter ? counter->Stats().chapters : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (stored >= kAhead + 1 || clock.elapsed() > 600000) QCoreApplication::quit();
    });
    poll.start(100);
    QCoreApplication::exec();
    tick.stop();
    done = true;
    countThread.join();
    const double stallMs = std::max<double>(0, static_cast<double>(longest) / 1e6 - 1.0);
    std::printf("chapters stored %lld of %d in %.1f s; longest UI-thread stall %.2f ms\n",
                static_cast<long long>(stored.load()), kAhead + 1,
                static_cast<double>(clock.elapsed()) / 1000.0, stallMs);
    std::fflush(stdout);
    program.workers.StopAll();
    program.store.reset();
    delete window;
    return gui.EndProgram(stored >= kAhead + 1 ? 0 : 1);
}
