#include "app/ReaderWindow.h"

#include <QCloseEvent>
#include <QColor>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "app/ChapterHits.h"
#include "app/ContentsBar.h"
#include "app/FailureLines.h"
#include "app/ReaderWindowResource.h"
#include "app/ReadingSettingsPanel.h"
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

// The window's links sit in its top right corner, over the page's empty
// margin, left of the page's scroll bar (never over it).
constexpr int kRefetchWidth = 64;
constexpr int kSettingsLinkWidth = 72;
constexpr int kChangeSourceLinkWidth = 48;
constexpr int kLinkHeight = 20;
constexpr int kScrollBarRoom = 17;
// How long a notice stays over the page.
constexpr int kNoticeMs = 2500;

QString Css(QRgb colour) { return QColor(colour).name(); }

}  // namespace

ReaderWindow::ReaderWindow(ReaderWindowContext context)
    : QWidget(nullptr),
      context_(std::move(context)),
      state_(context_.state),
      localFolder_(gui::LocalFolderAddress()),
      store_(context_.store),
      presentation_(ReadPresentation(state_.settings.programFolder)) {
    setAttribute(Qt::WA_DeleteOnClose);
    gui::ApplyWindowFrame(*this, ReaderWindowResource());
    setWindowIcon(assets::WindowIcon());
    pane_ = CreateReaderWindowControls(*this).pane;
    pane_->onTitleChanged = [this](const Text& title) { setWindowTitle(gui::ToDisplay(title)); };
    pane_->onBeforeNavigate = [this](const Text& target) { LinkInterceptor(target); };
    pane_->onLoadFinished = [this](bool) { PageLoaded(); };
    pane_->SetZoom(state_.settings.textSize / 100.0);
    pane_->SetPageScript(Look());
    pane_->Move(0, 0, width(), height());
    if (store_ != nullptr) {
        auto* link = new QLabel(this);
        link->setAlignment(Qt::AlignCenter);
        connect(link, &QLabel::linkActivated, this, [this] { RefetchChapter(); });
        link->hide();
        refetchLink_ = link;
    }
    if (store_ != nullptr) {
        contents_ = KeptContentsPlace(state_, *store_);
        contentsBar_ = new ContentsBar(this);
        contentsBar_->onFilter = [this](const QString& filter) {
            contents_->filter = filter;
            if (ShowsContents()) pane_->RunScript(ContentsOrderScript(*contents_));
        };
        contentsBar_->onReverse = [this] {
            contents_->reversed = !contents_->reversed;
            contentsBar_->ShowOrder(contents_->reversed);
            if (ShowsContents()) pane_->RunScript(ContentsOrderScript(*contents_));
        };
        contentsBar_->onCurrent = [this] { JumpInContents(ContentsJump::Current); };
        contentsBar_->hide();
    }
    settingsLink_ = new QLabel(this);
    settingsLink_->setAlignment(Qt::AlignCenter);
    connect(settingsLink_, &QLabel::linkActivated, this, [this] { ToggleSettings(); });
    if (context_.changeSource) {
        changeSourceLink_ = new QLabel(this);
        changeSourceLink_->setObjectName(QStringLiteral("changeSourceLink"));
        changeSourceLink_->setAlignment(Qt::AlignCenter);
        connect(changeSourceLink_, &QLabel::linkActivated, this, [this] { context_.changeSource(); });
    }
    notice_ = new QLabel(this);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->hide();
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, notice_, &QWidget::hide);
    StyleWindowWidgets();
    PlaceWindowWidgets();
    AddKeys();
}

ReaderWindow::~ReaderWindow() {
    if (watchedView_) watchedView_->removeEventFilter(this);
}

void ReaderWindow::LinkInterceptor(const Text& target) {
    const ReaderStep step =
        InterceptLink(target, localFolder_, state_.currentChapter, state_.ChapterList.Rows());
    if (step == ReaderStep::None) return;
    // A saved place belongs to the chapter "继续阅读" opened; once the reader
    // goes elsewhere (that chapter may not even have come), it is dropped.
    restoreFraction_.reset();
    // The reader moved to another chapter: it is where they are now.
    if (step == ReaderStep::ShowChapter && store_ != nullptr && context_.savePosition)
        context_.savePosition(false);
    ShowChapterOrContents(step);
}

void ReaderWindow::RefetchChapter() {
    if (ShowsContents()) return;
    // The place on the page comes back once the chapter is shown again.
    if (ShowsChapter()) restoreFraction_ = pane_->ScrollState().fraction;
    ShowPage(kWaitingPageName);
    StartChapterWorker(true);
}

void ReaderWindow::ChangeTextSize(int steps) {
    const int size = state_.settings.textSize;
    SetTextSize(steps == 0 ? kDefaultTextSize : size + steps * 10);
}

void ReaderWindow::SetTextSize(int percent) {
    int& size = state_.settings.textSize;
    const int next = std::clamp(percent, kSmallestTextSize, kLargestTextSize);
    if (next == size) return;
    size = next;
    pane_->SetZoom(size / 100.0);
    if (panel_) panel_->Show(presentation_, size, isFullScreen());
    if (!WriteSetting(state_.settings.programFolder, "text-size", std::to_string(size)))
        std::fprintf(stderr, "novel-reader: the text size could not be kept in %s\n", kSettingsFileName);
}

QString ReaderWindow::Look() const {
    const int chapters = static_cast<int>(state_.ChapterList.Rows());
    QString look = LookScript(presentation_, {state_.currentChapter, chapters});
    if (contents_) {
        ContentsPlace place = *contents_;
        const int k = state_.currentChapter;
        if (k > 0) place.current = k;
        place.readThrough = std::max(place.readThrough, k);
        look += ContentsScript(place, presentation_.theme);
    }
    return look;
}

void ReaderWindow::JumpInContents(ContentsJump jump) {
    if (!contents_ || !ShowsContents()) return;
    const int k = state_.currentChapter;
    pane_->RunScript(ContentsJumpScript(jump, k > 0 ? k : contents_->current));
}

void ReaderWindow::SetPresentation(const ChapterPresentation& presentation) {
    if (presentation == presentation_) return;
    presentation_ = presentation;
    const QString look = Look();
    pane_->SetPageScript(look);
    // The page shown takes it at once, without loading again.
    pane_->RunScript(look);
    StyleWindowWidgets();
    if (!KeepPresentation(state_.settings.programFolder, presentation_)) Tell(texts::kSettingsNotSaved);
}

void ReaderWindow::ToggleSettings() {
    if (panel_ && panel_->isVisible()) {
        panel_->hide();
        pane_->setFocus();
        return;
    }
    if (!panel_) {
        panel_ = new ReadingSettingsPanel(*this);
        panel_->onChanged = [this](const ChapterPresentation& p) { SetPresentation(p); };
        panel_->onTextSize = [this](int percent) { SetTextSize(percent); };
        panel_->onFullScreen = [this](bool on) { SetFullScreen(on); };
        panel_->onClose = [this] { ToggleSettings(); };
        panel_->onScript = [this](ShownScript script) { SetShownScript(script); };
    }
    panel_->Show(presentation_, state_.settings.textSize, isFullScreen());
    panel_->ShowScript(state_.shownScript);
    PlaceWindowWidgets();
    panel_->show();
    panel_->raise();
}

void ReaderWindow::SetFullScreen(bool on) {
    if (on == isFullScreen()) return;
    if (on)
        showFullScreen();
    else
        showNormal();
    if (panel_) panel_->Show(presentation_, state_.settings.textSize, on);
}

void ReaderWindow::TurnPage(bool forward) {
    using Step = gui::BrowserPane::ScrollStep;
    if (!ShowsChapter()) {
        pane_->ScrollBy(forward ? Step::ScreenDown : Step::ScreenUp);
        return;
    }
    QPointer<ReaderWindow> window(this);
    const QUrl page = pane_->Url();
    pane_->TurnPage(forward, [window, forward, page](bool turned) {
        // Past the chapter's end, unless the reader has moved on meanwhile.
        if (turned || !window || window->pane_->Url() != page || !window->ShowsChapter()) return;
        const std::int32_t before = window->state_.currentChapter;
        window->StepChapter(forward);
        if (!forward && window->state_.currentChapter != before) window->restoreFraction_ = 1.0;
    });
}

void ReaderWindow::StepChapter(bool forward) {
    if (ShowsContents()) return;
    const std::int32_t k = state_.currentChapter;
    const auto chapters = static_cast<std::int32_t>(state_.ChapterList.Rows());
    if (forward && k >= chapters) return Tell(texts::kLastChapterNotice);
    if (!forward && k <= 1) return Tell(texts::kFirstChapterNotice);
    LinkInterceptor(localFolder_ + Text(forward ? texts::kNextPage : texts::kPreviousPage));
    // The chapter opens at its top: the browser would otherwise take the
    // place the page of the same name had.
    restoreFraction_ = 0.0;
}

void ReaderWindow::Tell(std::string_view text) {
    notice_->setText(gui::ToDisplay(text));
    notice_->adjustSize();
    PlaceWindowWidgets();
    notice_->show();
    notice_->raise();
    noticeTimer_->start(kNoticeMs);
}

QString ReaderWindow::Notice() const { return notice_->isVisible() ? notice_->text() : QString(); }

// The window's own widgets in the theme's colours; in 经典 the links look as
// they always have.
void ReaderWindow::StyleWindowWidgets() {
    const ThemeColours c = WindowColoursOf(presentation_.theme);
    const bool classic = presentation_.theme == ReadingTheme::Classic;
    const QString linkColour = classic ? QStringLiteral("#888888") : Css(c.muted);
    const QString linkSheet =
        classic ? QStringLiteral("QLabel { background: rgba(255, 255, 255, 200); font-size: 12px; }")
                : QStringLiteral("QLabel { background: %1; font-size: 12px; }").arg(Css(c.background));
    auto link = [&](QLabel* label, const char* href, std::string_view text) {
        label->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                           .arg(QLatin1String(href), linkColour, gui::ToDisplay(text)));
        label->setStyleSheet(linkSheet);
    };
    if (auto* refetch = qobject_cast<QLabel*>(refetchLink_)) link(refetch, "refetch", texts::kRefetchLink);
    link(settingsLink_, "settings", texts::kReadingSettingsLink);
    if (changeSourceLink_) link(changeSourceLink_, "change-source", texts::kChangeSourceLink);
    if (contentsBar_) contentsBar_->Restyle(presentation_.theme);
    notice_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; "
                                          "border-radius: 14px; padding: 6px 18px; font-size: 14px; }")
                               .arg(Css(c.button), Css(c.text), Css(c.border)));
}

void ReaderWindow::PlaceWindowWidgets() {
    int right = width() - kScrollBarRoom;
    if (refetchLink_) {
        right -= kRefetchWidth;
        refetchLink_->setGeometry(right, 0, kRefetchWidth, kLinkHeight);
    }
    right -= kSettingsLinkWidth;
    settingsLink_->setGeometry(right, 0, kSettingsLinkWidth, kLinkHeight);
    if (changeSourceLink_)
        changeSourceLink_->setGeometry(right - kChangeSourceLinkWidth, 0, kChangeSourceLinkWidth,
                                       kLinkHeight);
    if (panel_) {
        const QSize size = panel_->sizeHint().boundedTo(QSize(width() - 8, height() - kLinkHeight - 8));
        panel_->setGeometry(width() - kScrollBarRoom - size.width() - 4, kLinkHeight + 4, size.width(),
                            size.height());
    }
    notice_->move((width() - notice_->width()) / 2, height() - notice_->height() - 48);
    if (contentsBar_) contentsBar_->setGeometry(QRect(QPoint(0, 0), contentsBar_->sizeHint()));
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
    add(QKeySequence(Qt::Key_Left), [this] { StepChapter(false); });
    add(QKeySequence(Qt::Key_Right), [this] { StepChapter(true); });
    add(QKeySequence(Qt::Key_Backspace), [this] {
        if (!ShowsContents()) ShowPage(kTocPageName);
    });
    using Step = gui::BrowserPane::ScrollStep;
    add(QKeySequence(Qt::Key_Space), [this] { TurnPage(true); });
    add(QKeySequence(Qt::Key_PageDown), [this] { TurnPage(true); });
    add(QKeySequence(Qt::SHIFT | Qt::Key_Space), [this] { TurnPage(false); });
    add(QKeySequence(Qt::Key_PageUp), [this] { TurnPage(false); });
    add(QKeySequence(Qt::Key_Home), [this] {
        if (contents_ && ShowsContents())
            JumpInContents(ContentsJump::First);
        else
            pane_->ScrollBy(Step::Top);
    });
    add(QKeySequence(Qt::Key_End), [this] {
        if (contents_ && ShowsContents())
            JumpInContents(ContentsJump::Latest);
        else
            pane_->ScrollBy(Step::Bottom);
    });
    add(QKeySequence(Qt::Key_C), [this] { JumpInContents(ContentsJump::Current); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { ChangeTextSize(1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { ChangeTextSize(1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { ChangeTextSize(-1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { ChangeTextSize(0); });
    add(QKeySequence(Qt::Key_F5), [this] { RefetchChapter(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FindNextHit(); });
    add(QKeySequence(Qt::Key_F2), [this] { ToggleSettings(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] { ToggleSettings(); });
    add(QKeySequence(Qt::Key_F11), [this] { SetFullScreen(!isFullScreen()); });
    add(QKeySequence(Qt::Key_Escape), [this] {
        if (panel_ && panel_->isVisible())
            ToggleSettings();
        else
            SetFullScreen(false);
    });
}

void ReaderWindow::MarkWordsOnNextChapter(Text words) {
    hitWords_ = std::move(words);
    markHitsOnLoad_ = !hitWords_.empty();
}

void ReaderWindow::FindNextHit() {
    if (ShowsChapter() && !hitWords_.empty()) pane_->RunScript(NextHitScript());
}

bool ReaderWindow::ShowsChapter() const {
    return pane_->Url().fileName() == QLatin1String(kChapterPageName.data(), kChapterPageName.size());
}

void ReaderWindow::PageLoaded() {
    // Clicks on the page turn it when the reader asked for that: the view's
    // widget that gets the mouse is watched once it is there.
    if (QWidget* view = pane_->View(); view && !watchedView_) {
        watchedView_ = view->focusProxy() ? static_cast<QObject*>(view->focusProxy()) : view;
        watchedView_->installEventFilter(this);
    }
    if (ShowsChapter() && restoreFraction_) {
        pane_->ScrollToFraction(*restoreFraction_);
        restoreFraction_.reset();
    }
    if (ShowsChapter() && markHitsOnLoad_) {
        markHitsOnLoad_ = false;
        pane_->RunScript(MarkHitsScript(hitWords_));
    }
    const bool waiting =
        pane_->Url().fileName() == QLatin1String(kWaitingPageName.data(), kWaitingPageName.size());
    if (refetchLink_) refetchLink_->setVisible(!ShowsContents() && !waiting);
    if (contentsBar_) {
        contentsBar_->setVisible(ShowsContents() && !pane_->Url().isEmpty());
        contentsBar_->raise();
    }
}

void ReaderWindow::ShowChapterOrContents(ReaderStep step) {
    if (step == ReaderStep::ShowChapter) {
        if (contents_) contents_->opened.insert(state_.currentChapter);
        // The worker first, then the waiting page: its page is shown only
        // from the hand-over, which runs after this.
        StartChapterWorker();
        ShowPage(kWaitingPageName);
    } else {
        ShowPage(kTocPageName);
    }
}

void ReaderWindow::ShowPage(std::string_view name) {
    // The page script carries the place of the chapter it will show.
    pane_->SetPageScript(Look());
    pane_->Navigate(localFolder_ + Text(name));
    if (contentsBar_ && name != kTocPageName) contentsBar_->hide();
}

bool ReaderWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedView_ && presentation_.clickToTurn) {
        if (event->type() == QEvent::MouseButtonPress)
            pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            // A click, not the end of a drag that selects text.
            if (mouse->button() == Qt::LeftButton && (at - pressedAt_).manhattanLength() < 5)
                ClickedOnPage(at);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A click on the lower third of a chapter page turns forward, on the upper
// third back; a click on a link is the link's.
void ReaderWindow::ClickedOnPage(QPoint at) {
    if (!ShowsChapter()) return;
    const int third = pane_->height() / 3;
    if (at.y() > third && at.y() < 2 * third) return;
    const bool forward = at.y() >= 2 * third;
    const double zoom = pane_->Zoom();
    QPointer<ReaderWindow> window(this);
    pane_->RunScript(QStringLiteral("(function(){var e=document.elementFromPoint(%1,%2);"
                                    "return !!(e&&e.closest('a'));})()")
                         .arg(at.x() / zoom)
                         .arg(at.y() / zoom),
                     [window, forward](const QVariant& onLink) {
                         if (window && !onLink.toBool()) window->TurnPage(forward);
                     });
}

// The worker gets copies of what it reads, taken now on the UI thread from
// one value of `currentChapter`, so later clicks cannot change its chapter.
// It writes the page unless a newer chapter's page is already written, and
// shows it only if this window still exists and no chapter has been asked
// for since. A chapter that cannot be fetched leaves the chapter page as it
// was and shows a short page that says why, with a link to try again.
void ReaderWindow::StartChapterWorker(bool refetch) {
    const std::int32_t k = state_.currentChapter;
    const ChapterRows& chapters = state_.ChapterList;
    if (k < 1 || static_cast<std::size_t>(k) > chapters.Rows()) return;
    Text address = chapters.Row(static_cast<std::size_t>(k)).address;
    Text title = chapters.Row(static_cast<std::size_t>(k)).title;
    const Path html = HtmlFolder(state_.settings.programFolder);
    QPointer<ReaderWindow> window(this);
    ChapterRequests& requests = context_.chapterRequests;
    Workers& workers = context_.workers;
    const std::uint64_t request = requests.Ask();
    FetchOptions options;
    options.limits = FetchLimitsFrom(state_.settings);
    // With a store the chapter is read through it: a stored chapter makes no
    // request, and its page is the same bytes a fetch would have built.
    ReadingStore* store = store_;

    workers.Start([address = std::move(address), title = std::move(title), html, window, &requests, &workers,
                   request, k, options, store, book = state_.openBook, refetch,
                   source = state_.bookSource](const std::atomic<bool>& stop) mutable {
        options.cancel = &stop;
        ChapterResult chapter;
        if (store != nullptr) {
            ShownChapter shown = store->ReadChapter(book, address, title,
                                                    {.cancel = &stop, .refetch = refetch, .source = &source});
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
        workers.ToUi().Post([window, &requests, request, shown, fetched, address, store] {
            if (!window || !requests.IsNewest(request)) return;
            window->ShowPage(shown);
            if (fetched && store != nullptr && window->context_.shown) window->context_.shown(address);
        });
    });
}

void ReaderWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (pane_) pane_->Move(0, 0, width(), height());
    if (settingsLink_) PlaceWindowWidgets();
}

// Closing the reader keeps the reader's place and tells the flows, which
// bring the main window back in front.
void ReaderWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (context_.savePosition) context_.savePosition(true);
    if (context_.closed) context_.closed();
}

}  // namespace novel::app
