#include "app/ReaderWindow.h"

#include <QCloseEvent>
#include <QPointer>

#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "app/ReaderWindowResource.h"
#include "assets/WindowIcon.h"
#include "platform/PlatformWindow.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/LocalPages.h"

namespace novel::app {

ReaderWindow::ReaderWindow(Program& program) : QWidget(nullptr), program_(program) {
    setAttribute(Qt::WA_DeleteOnClose);
    gui::ApplyWindowFrame(*this, ReaderWindowResource());
    setWindowIcon(assets::WindowIcon());
    pane_ = CreateReaderWindowControls(*this).pane;
    pane_->onTitleChanged = [this](const Text& title) { setWindowTitle(gui::ToDisplay(title)); };
    pane_->onBeforeNavigate = [this](const Text& target) { LinkInterceptor(target); };
    pane_->Move(0, 0, width(), height());
}

ReaderWindow::~ReaderWindow() = default;

void ReaderWindow::LinkInterceptor(const Text& target) {
    const ReaderStep step = InterceptLink(target, gui::LocalFolderAddress(), program_.state.currentChapter,
                                          program_.state.ChapterList.Rows());
    if (step != ReaderStep::None) ShowChapterOrContents(step);
}

void ReaderWindow::ShowChapterOrContents(ReaderStep step) {
    if (step == ReaderStep::ShowChapter) {
        pane_->Navigate(gui::LocalPageAddress(kWaitingPageName));
        StartChapterWorker();
    } else {
        pane_->Navigate(gui::LocalPageAddress(kTocPageName));
    }
}

void ReaderWindow::ShowPage(std::string_view name) { pane_->Navigate(gui::LocalPageAddress(name)); }

// The worker gets copies of what it reads, taken now on the UI thread from
// one value of `currentChapter`, so later clicks cannot change its chapter.
// It writes the page unless a newer chapter's page is already written, and
// shows it only if this window still exists and no chapter has been asked
// for since. A chapter that cannot be fetched leaves the chapter page as it
// was and shows a short page that says why, with a link to try again.
void ReaderWindow::StartChapterWorker() {
    const std::int32_t k = program_.state.currentChapter;
    const TextTable& chapters = program_.state.ChapterList;
    if (k < 1 || static_cast<std::size_t>(k) > chapters.Rows()) return;
    Text address = chapters.At(static_cast<std::size_t>(k), 1);
    Text title = chapters.At(static_cast<std::size_t>(k), 2);
    const Path html = HtmlFolder(program_.state.settings.programFolder);
    QPointer<ReaderWindow> window(this);
    ChapterRequests& requests = program_.chapterRequests;
    Workers& workers = program_.workers;
    const std::uint64_t request = requests.Ask();
    FetchOptions options;
    options.limits = FetchLimitsFrom(program_.state.settings);

    workers.Start([address = std::move(address), title = std::move(title), html, window, &requests, &workers,
                   request, k, options,
                   source = program_.state.bookSource](const std::atomic<bool>& stop) mutable {
        options.cancel = &stop;
        const ChapterResult chapter = FetchChapterPage(source, address, title, options);
        if (stop) return;
        const bool fetched = chapter.fetch.Succeeded();
        if (!fetched) PrintFetchFailure(address, chapter.fetch);
        const std::string_view shown = fetched ? kChapterPageName : kChapterErrorPageName;
        const Text page =
            fetched ? chapter.page : BuildChapterErrorPage(title, FetchFailureMessage(chapter.fetch), k);
        requests.WriteUnlessSuperseded(request, [&] { WriteWholeFile(JoinPath(html, shown), page); });
        // A newer chapter is on its way: the pane keeps the waiting page.
        workers.HandOver([window, &requests, request, shown] {
            if (window && requests.IsNewest(request)) window->ShowPage(shown);
        });
    });
}

void ReaderWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (pane_) pane_->Move(0, 0, width(), height());
}

// Closing the reader brings the main window back in front. Raising and
// activating it is what brings a window to the front under X11; toggling an
// always-on-top flag would make Qt re-create the native window instead.
void ReaderWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (program_.mainWindow) {
        platform::PlatformWindow& main = program_.mainWindow->Window();
        main.show();
        main.raise();
        main.activateWindow();
    }
}

ReaderWindow* OpenReaderWindow(Program& program) {
    auto* window = new ReaderWindow(program);
    program.readerWindow = window;
    window->show();
    window->Pane()->Navigate(gui::LocalPageAddress(kTocPageName));
    return window;
}

}  // namespace novel::app
