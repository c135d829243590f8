#pragma once

#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "runtime/core/Text.h"
#include "runtime/gui/BrowserEngine.h"
#include "runtime/gui/Control.h"

namespace novel::gui {

// A web-browser pane. The browser view behind it is made only when the pane
// is first navigated: each view costs a large amount of memory, and panes
// that are never used should not pay it. Until then the pane is transparent,
// so whatever its parent shows stays visible. The first view of the program
// loads the browser (BrowserEngine.h); a pane navigated while its window is
// on its way to the screen waits until the window has been drawn once, so
// the browser never delays the program's first frame. Like every control, it is used
// on the UI thread only; a worker hands its navigation over (UiThread.h).
class BrowserPane : public QWidget, public Control {
    Q_OBJECT
public:
    explicit BrowserPane(QWidget* parent = nullptr, BrowserOptions options = {});
    ~BrowserPane() override;

    // Starts loading `address` (GBK). False, and nothing loaded, when the
    // address is empty or is refused by the pane's options. Called while the
    // pane reports a navigation (from onBeforeNavigate), it replaces that
    // navigation: the reported target is not loaded, this address is.
    bool Navigate(std::string_view address);

    // True once the view is made (or, while the window is still on its way
    // to the screen, is about to be).
    bool HasView() const { return view_ != nullptr || waiting_; }
    // The browser view's widget, once made.
    QWidget* View() const;
    // The address the view shows or is loading; empty before the first load.
    QUrl Url() const;
    // True while the view loads a page.
    bool IsLoading() const;
    // The text of the page shown, handed to `done` once the view has it.
    void ToPlainText(std::function<void(const QString& text)> done) const;
    const BrowserOptions& Options() const { return options_; }

    // How far down the page shown is: its scroll offset in the view's pixels
    // (the zoom applied) and that offset as a share of how far it can scroll
    // (0 top, 1 bottom), as the view last reported them. Both 0 before the
    // first view.
    struct Scroll {
        double offset = 0;
        double fraction = 0;
    };
    Scroll ScrollState() const;
    // Scrolls the page shown to `fraction` of how far it can scroll.
    void ScrollToFraction(double fraction);
    // The reader's keys: a screen down or up, the top, the bottom.
    enum class ScrollStep { ScreenDown, ScreenUp, Top, Bottom };
    void ScrollBy(ScrollStep step);
    // A reader's page turn: a screen less two lines of the text down (or
    // up). `done` gets false, and nothing scrolls, when the page is already
    // at that end; true once it has scrolled.
    void TurnPage(bool down, std::function<void(bool turned)> done);
    // The page's zoom factor (1 is 100%); kept for every page loaded later.
    void SetZoom(double factor);
    // Runs `script` in the program's own world of the page shown (it works
    // in a pane whose pages run no scripts); `done` gets its value.
    void RunScript(const QString& script, std::function<void(const QVariant& value)> done = {});
    double Zoom() const { return zoom_; }
    // Runs `script` in the program's own world of every page shown from now
    // on, before the page is first drawn (BrowserView::SetPageScript); the
    // page shown now is left as it is (RunScript). Empty: none.
    void SetPageScript(const QString& script);

    // Before any navigation of the pane's page: the target address, GBK,
    // percent escapes decoded (see NavigationAddress.h).
    std::function<void(const Text& address)> onBeforeNavigate;
    // The page's title changed (GBK).
    std::function<void(const Text& title)> onTitleChanged;
    // A page finished loading (ok) or failed to.
    std::function<void(bool ok)> onLoadFinished;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Load(const QUrl& url);
    bool MakeView();
    bool Allowed(const QUrl& url) const;
    bool DecideNavigation(const QUrl& url, bool isMainFrame);

    BrowserOptions options_;
    BrowserView* view_ = nullptr;
    bool reporting_ = false;
    std::optional<QUrl> replacement_;
    // Counts the calls of Navigate: a load queued by an earlier call is
    // dropped when a later one has come since, so the newest one wins.
    std::uint64_t navigations_ = 0;
    // The address to load once the window has been drawn.
    bool waiting_ = false;
    QUrl waitingFor_;
    double zoom_ = 1.0;
    QString pageScript_;
};

}  // namespace novel::gui
