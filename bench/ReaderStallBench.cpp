// The UI thread's longest stall while the reader window fetches 1,000
// chapters ahead: the program made as at start (its reading store in a
// temporary folder, the gap between requests 0, "prefetch" 1,000) against a
// demo library whose big book has 1,001 chapters. The reader window shows
// the contents page first (the browser's start-up is not measured), then
// chapter 1 is asked for; the chapters after it are fetched ahead and stored
// meanwhile. From that request until all are stored and the chapter is
// shown, a timer on the UI thread asks to run every millisecond, and the
// longest time between two of its runs, less that millisecond, is the stall.
// The same timer then runs a second with nothing fetched, for comparison.
// Prints one line; with STALL_TRACE set, also each new longest gap on stderr.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "app/ReaderWindow.h"
#include "app/Reading.h"
#include "app/ReadingMemory.h"
#include "app/Startup.h"
#include "demo/DemoServer.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/GuiRuntime.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"

namespace {

qint64 ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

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
    // Guarded: the window deletes itself once closed.
    const QPointer<app::ReaderWindow> window = app::OpenReaderWindow(program);
    // The browser's own start-up is not what is measured: the contents page
    // is shown first, as when a reader opens a book, and the clock starts
    // when chapter 1 is asked for (fetching ahead starts once it is there).
    const QString contentsPage = QString::fromLatin1(kTocPageName.data(), kTocPageName.size());
    QElapsedTimer clock;
    clock.start();
    while (window && !(window->Pane()->Url().fileName() == contentsPage && !window->Pane()->IsLoading()) &&
           clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!window || window->Pane()->Url().fileName() != contentsPage) {
        std::fprintf(stderr, "reader stall: the contents page was not shown\n");
        return gui.EndProgram(1);
    }

    // A second connection counts what is stored, as another program would.
    auto counter = std::move(ChapterStore::Open(settings.storeFile).store);
    // Counted on a thread of its own, so the count is no part of the stall.
    std::atomic<std::int64_t> stored{0};
    qint64 last = 0;
    qint64 longest = 0;
    qint64 ticks = 0;
    qint64 over16 = 0;
    // The UI thread's own CPU time within each gap: on a loaded machine a
    // long gap may be the thread waiting for a core, not working.
    qint64 lastCpu = 0;
    qint64 longestCpu = 0;
    const bool trace = std::getenv("STALL_TRACE") != nullptr;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = ThreadCpuNs();
        if (last != 0) {
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            if (now - last > longest && trace)
                std::fprintf(stderr, "stall %.1f ms at %.3f s, %lld stored\n", (now - last) / 1e6, now / 1e9,
                             static_cast<long long>(stored.load()));
            longest = std::max(longest, now - last);
            over16 += now - last > 17'000'000 ? 1 : 0;
            ++ticks;
        }
        last = now;
        lastCpu = cpu;
    });
    clock.restart();
    tick.start(1);
    program.state.currentChapter = 1;
    window->ShowChapterOrContents(ReaderStep::ShowChapter);
    std::atomic<bool> done{false};
    std::thread countThread([&] {
        while (!done) {
            stored = counter ? counter->Stats().chapters : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // exit, not quit: quit would first close the reader window, as a
        // window manager does, and the end below is the program's own.
        const bool finished = stored >= kAhead + 1 && window && window->ShowsChapter();
        if (finished || clock.elapsed() > 600000) QCoreApplication::exit(0);
    });
    poll.start(100);
    QCoreApplication::exec();
    poll.stop();
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const qint64 busyLongest = longest;
    const qint64 busyTicks = ticks;
    const qint64 busyCpu = longestCpu;
    // The same timer for a second with the page shown and nothing fetched:
    // what the machine's own scheduling costs the UI thread meanwhile.
    longest = 0;
    last = 0;
    ticks = 0;
    QTimer::singleShot(1000, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    tick.stop();
    done = true;
    countThread.join();
    auto stall = [](qint64 gap) { return std::max<double>(0, static_cast<double>(gap) / 1e6 - 1.0); };
    std::printf(
        "chapters stored %lld of %d in %.1f s; longest UI-thread stall %.2f ms over %lld ticks "
        "(%lld over 16 ms), the most CPU time it used within one gap %.2f ms; idle afterwards %.2f ms "
        "over %lld ticks\n",
        static_cast<long long>(stored.load()), kAhead + 1, seconds, stall(busyLongest),
        static_cast<long long>(busyTicks), static_cast<long long>(over16), static_cast<double>(busyCpu) / 1e6,
        stall(longest), static_cast<long long>(ticks));
    std::fflush(stdout);
    // The program's own end (app/main.cpp): the workers, then the store
    // with the reading position, then the windows.
    program.workers.StopAll();
    app::StopReadingStore(program);
    counter.reset();
    delete window.data();
    return gui.EndProgram(stored >= kAhead + 1 ? 0 : 1);
}
