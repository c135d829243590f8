// How long a bookshelf of 1,000 books takes to open in the cover view, and
// what its covers cost: the program made as at start (its store in a
// temporary folder), every book kept with 100 chapters, a place and one of
// the demo library's cover pictures. Each round shows the shelf as the link
// ">我的书库" does with the cover view chosen; the clock stops once the
// grid has painted (the books in view asked for their covers), and again
// once every cover in view is made on the grid's thread. Then the grid is
// scrolled to its end, a screen at a time, timing each step's paint (the UI
// thread's longest stall) and the memory the made covers hold. Prints the
// medians and ranges, the longest stall and the memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/BookshelfFlows.h"
#include "app/CoverGrid.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/Startup.h"
#include "demo/DemoCovers.h"
#include "library/Bookshelf.h"
#include "runtime/core/Settings.h"
#include "runtime/gui/GuiRuntime.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"

namespace {

constexpr int kBooks = 1000;
constexpr int kChapters = 100;

template <typename Condition>
bool WaitFor(Condition done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The resident memory of the process, in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    using namespace novel;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    gui::GuiRuntime gui(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QTemporaryDir folder;
    Settings settings;
    settings.programFolder = folder.path().toStdString();
    settings.siteBase = "http://127.0.0.1:9";  // never asked
    settings.storeFile = JoinPath(settings.programFolder, kStoreFileName);
    settings.prefetch = 0;
    {
        StoreOpenResult opened = ChapterStore::Open(settings.storeFile);
        if (!opened.store) {
            std::fprintf(stderr, "cover view: %s\n", opened.status.message.c_str());
            return gui.EndProgram(1);
        }
        ChapterStore& store = *opened.store;
        const auto& pictures = demo::DemoCoverPictures();
        for (int b = 0; b < kBooks; ++b) {
            const std::string book = "http://127.0.0.1:9/book/" + std::to_string(b) + "/";
            ChapterRows contents;
            for (int c = 1; c <= kChapters; ++c)
                contents.Append(
                    ChapterRow{book + std::to_string(c) + ".html", "Chapter " + std::to_string(c)});
            store.PutContents(book, contents);
            store.SavePosition(book, {contents.Row(1 + b % kChapters).address, 0.5, 0});
            store.PutCover(book, {book + "cover", std::string(pictures[b % pictures.size()].bytes), 1});
            AppendBookRecord(
                JoinPath(settings.programFolder, kBookshelfFileName),
                {"Book " + std::to_string(b), book, "", "Author " + std::to_string(b % 37), "", "", ""});
        }
    }
    WriteSetting(settings.programFolder, "shelf-view", "covers");

    app::Program program;
    std::string error;
    if (!app::PrepareProgram(program, settings, error) || !program.store->HasStore()) {
        std::fprintf(stderr, "cover view: %s\n", error.empty() ? "no store" : error.c_str());
        return gui.EndProgram(1);
    }
    app::CreateMainWindow(program);
    app::MainWindow& window = *program.mainWindow;
    app::CoverGrid& grid = window.Covers();
    auto* view = grid.Widget()->findChild<QListView*>("coverGridView");

    std::vector<double> opened, covered;
    const long before = ResidentKiB();
    for (int round = 0; round <= rounds; ++round) {
        window.EnterListMode();
        grid.ForgetCovers();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        app::LoadBookshelf(program);
        view->viewport()->repaint();
        const double shown = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const bool made = WaitFor([&] { return grid.CoversPending() == 0 && grid.CoversMade() > 0; }, 60000);
        const double all = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!window.ShowsCoverGrid() || grid.Cards().size() != kBooks || !made) {
            std::fprintf(stderr, "cover view: the shelf did not open as covers\n");
            return gui.EndProgram(1);
        }
        if (round == 0) continue;  // the first round warms the fonts and the readers
        opened.push_back(shown);
        covered.push_back(all);
    }
    // Down to the end a screen at a time: each step's paint is the UI
    // thread's stall; the covers come in behind it.
    double longest = 0;
    QScrollBar* bar = view->verticalScrollBar();
    for (int at = 0; at <= bar->maximum(); at += bar->pageStep()) {
        bar->setValue(at);
        QElapsedTimer clock;
        clock.start();
        view->viewport()->repaint();
        longest = std::max(longest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        WaitFor([&] { return grid.CoversPending() == 0; }, 60000);
    }
    const long after = ResidentKiB();
    std::printf(
        "cover view of %d books: opened (painted) median %.1f ms [%.1f, %.1f]; covers in view made median "
        "%.1f ms [%.1f, %.1f]; scrolling to the end: longest paint %.1f ms; %zu covers made, "
        "resident memory +%.1f MiB\n",
        kBooks, Median(opened), *std::min_element(opened.begin(), opened.end()),
        *std::max_element(opened.begin(), opened.end()), Median(covered),
        *std::min_element(covered.begin(), covered.end()), *std::max_element(covered.begin(), covered.end()),
        longest, grid.CoversMade(), static_cast<double>(after - before) / 1024.0);
    return gui.EndProgram(0);
}
