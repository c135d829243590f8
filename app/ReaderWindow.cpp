#include "app/ReaderWindow.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <algorithm>

#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "app/ReaderWindowResource.h"
#include "app/ReadingMemory.h"
#include "assets/WindowIcon.h"
#include "platform/PlatformWindow.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/LocalPages.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

// The refetch link's place: the window's top right corner, over the page's
// empty margin.
constexpr int kRefetchWidth = 64;
constexpr int kRefetchHeight = 20;

}  // namespace

ReaderWindow::ReaderWindow(Program& program)
    : QWidget(nullptr),
      program_(program),
      localFolder_(gui::LocalFolderAddress()),
      store_(UsableStore(program)) {
    setAttribute(Qt::WA_DeleteOnClose);
    gui::ApplyWindowFrame(*this, ReaderWindowResource());
    setWindowIcon(assets::WindowIcon());
    pane_ = CreateReaderWindowControls(*this).pane;
    pane_->onTitleChanged = [this](const Text& title) { setWindowTitle(gui::ToDisplay(title)); };
    pane_->onBeforeNavigate = [this](const Text& target) { LinkInterceptor(target); };
    pane_->onLoadFinished = [this](bool) { PageLoaded(); };
    pane_->SetZoom(program_.state.settings.textSize / 100.0);
    pane_->Move(0, 0, width(), height());
    if (program_.store && program_.store->HasStore()) {
        auto* link = new QLabel(this);
        link->setText(QStringLiteral("<a href=\"refetch\" style=\"color:#888888\">%1</a>")
                          .arg(gui::ToDisplay(texts::kRefetchLink)));
        link->setAlignment(Qt::AlignCenter);
        link->setStyleSheet(
            QStringLiteral("QLabel { background: rgba(255, 255, 255, 200); font-size: 12px; }"));
        connect(link, &QLabel::linkActivated, this, [this] { RefetchChapter(); });
        link->setGeometry(width() - kRefetchWidth, 0, kRefetchWidth, kRefetchHeight);
        link->hide();
        refetchLink_ = link;
    }
    AddKeys();
}

ReaderWindow::~ReaderWindow() = default;

void ReaderWindow::LinkInterceptor(const Text& target) {
    const ReaderStep step =
        InterceptLink(target, localFolder_, program_.state.currentChapter, program_.state.ChapterList.Rows());
    if (step == ReaderStep::None) return;
    // A saved place belongs to the chapter "继续阅读" opened; once the reader
    // goes elsewhere (that chapter may not even have come), it is dropped.
    restoreFraction_.reset();
    // The reader moved to another chapter: it is where they are now.
    if (step == ReaderStep::ShowChapter && store_ != nullptr) SaveReadingPosition(program_, false);
    ShowChapterOrContents(step);
}

void ReaderWindow::RefetchChapter() {
    if (ShowsContents()) return;
    ShowPage(kWaitingPageName);
    StartChapterWorker(true);
}

void ReaderWindow::ChangeTextSize(int steps) {
    int& size = program_.state.settings.textSize;
    const int next =
        steps == 0 ? kDefaultTextSize : std::clamp(size + steps * 10, kSmallestTextSize, kLargestTextSize);
    if (next == size) return;
    size = next;
    pane_->SetZoom(size / 100.0);
    if (!WriteSetting(program_.state.settings.programFolder, "text-size", std::to_string(size)))
        std::fprintf(stderr, "novel-reader: the text size could not be kept in %s\n", kSettingsFileName);
}

bool ReaderWindow::ShowsContents() const {
    const QString shown = pane_->Url().fileName();
    return shown.isEmpty() || shown == QLatin1String(kTocPageName.data(), kTocPageName.size());
}

// Shortcuts of the window: they come first even while the page has the
// keyboard, and each does what the page's own links do.
void ReaderWindow::AddKeys() {
    auto add = [this](const QKeySequence& keys, std::function<void()> action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    auto step = [this](std::string_view link) {
        if (!ShowsContents()) LinkInterceptor(localFolder_ + Text(link));
    };
    add(QKeySequence(Qt::Key_Left), [step] { step(texts::kPreviousPage); });
    add(QKeySequence(Qt::Key_Right), [step] { step(texts::kNextPage); });
    add(QKeySequence(Qt::Key_Backspace), [this] {
        if (!ShowsContents()) ShowPage(kTocPageName);
    });
    using Step = gui::BrowserPane::ScrollStep;
    add(QKeySequence(Qt::Key_Space), [this] { pane_->ScrollBy(Step::ScreenDown); });
    add(QKeySequence(Qt::Key_PageDown), [this] { pane_->ScrollBy(Step::ScreenDown); });
    add(QKeySequence(Qt::Key_PageUp), [this] { pane_->ScrollBy(Step::ScreenUp); });
    add(QKeySequence(Qt::Key_Home), [this] { pane_->ScrollBy(Step::Top); });
    add(QKeySequence(Qt::Key_End), [this] { pane_->ScrollBy(Step::Bottom); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { ChangeTextSize(1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { ChangeTextSize(1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { ChangeTextSize(-1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { ChangeTextSize(0); });
    add(QKeySequence(Qt::Key_F5), [this] { RefetchChapter(); });
}

bool ReaderWindow::ShowsChapter() const {
    return pane_->Url().fileName() == QLatin1String(kChapterPageName.data(), kChapterPageName.size());
}

void ReaderWindow::PageLoaded() {
    if (ShowsChapter() && restoreFraction_) {
        pane_->ScrollToFraction(*restoreFraction_);
        restoreFraction_.reset();
    }
    const bool waiting =
        pane_->Url().fileName() == QLatin1String(kWaitingPageName.data(), kWaitingPageName.size());
    if (refetchLink_) refetchLink_->setVisible(!ShowsContents() && !waiting);
}

void ReaderWindow::ShowChapterOrContents(ReaderStep step) {
    if (step == ReaderStep::ShowChapter) {
        ShowPage(kWaitingPageName);
        StartChapterWorker();
    } else {
        ShowPage(kTocPageName);
    }
}

void ReaderWindow::ShowPage(std::string_view name) { pane_->Navigate(localFolder_ + Text(name)); }

// The worker gets copies of what it reads, taken now on the UI thread from
// one value of `currentChapter`, so later clicks cannot change its chapter.
// It writes the page unless a newer chapter's page is already written, and
// shows it only if this window still exists and no chapter has been asked
// for since. A chapter that cannot be fetched leaves the chapter page as it
// was and shows a short page that says why, with a link to try again.
void ReaderWindow::StartChapterWorker(bool refetch) {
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
    // With a store the chapter is read through it: a stored chapter makes no
    // request, and its page is the same bytes a fetch would have built.
    ReadingStore* store = store_;
    Program& program = program_;

    workers.Start([address = std::move(address), title = std::move(title), html, window, &requests, &workers,
                   request, k, options, store, book = program_.state.openBook, refetch, &program,
                   source = program_.state.bookSource](const std::atomic<bool>& stop) mutable {
        options.cancel = &stop;
        ChapterResult chapter;
        if (store != nullptr) {
            ShownChapter shown = store->ReadChapter(book, address, title, &stop, refetch, &source);
            chapter.page = std::move(shown.page);
            chapter.fetch = std::move(shown.fetch);
        } else {
            chapter = FetchChapterPage(source, address, title, options);
        }
        if (stop) return;
        const bool fetched = chapter.fetch.Succeeded();
        if (!fetched) PrintFetchFailure(address, chapter.fetch);
        const std::string_view shown = fetched ? kChapterPageName : kChapterErrorPageName;
        const Text page =
            fetched ? chapter.page : BuildChapterErrorPage(title, FetchFailureMessage(chapter.fetch), k);
        requests.WriteUnlessSuperseded(request, [&] { WriteWholeFile(JoinPath(html, shown), page); });
        // A newer chapter is on its way: the pane keeps the waiting page.
        workers.ToUi().Post([window, &requests, request, shown, fetched, address, store, &program] {
            if (!window || !requests.IsNewest(request)) return;
            window->ShowPage(shown);
            if (fetched && store != nullptr) PrefetchAfter(program, address);
        });
    });
}

void ReaderWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (pane_) pane_->Move(0, 0, width(), height());
    if (refetchLink_) refetchLink_->move(width() - kRefetchWidth, 0);
}

// Closing the reader brings the main window back in front. Raising and
// activating it is what brings a window to the front under X11; toggling an
// always-on-top flag would make Qt re-create the native window instead.
void ReaderWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    SaveReadingPosition(program_, true);
    CloseBookWork(program_);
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
    window->ShowPage(kTocPageName);
    return window;
}

}  // namespace novel::app
