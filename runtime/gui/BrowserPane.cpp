#include "runtime/gui/BrowserPane.h"

#include <algorithm>

#include "runtime/gui/DisplayText.h"
#include "runtime/gui/FirstFrame.h"
#include "runtime/gui/NavigationAddress.h"

namespace novel::gui {

BrowserPane::BrowserPane(QWidget* parent, BrowserOptions options)
    : QWidget(parent), Control(static_cast<QWidget&>(*this)), options_(options) {}

BrowserPane::~BrowserPane() = default;

bool BrowserPane::Navigate(std::string_view address) {
    if (address.empty()) return false;
    if (options_.webAddressesOnly && !IsWebAddress(address)) return false;
    const QUrl url(ToDisplay(address), QUrl::TolerantMode);
    if (!url.isValid() || !Allowed(url)) return false;
    ++navigations_;
    if (reporting_) {
        replacement_ = url;
        return true;
    }
    Load(url);
    return true;
}

void BrowserPane::Load(const QUrl& url) {
    if (view_) {
        view_->Load(url);
        return;
    }
    waitingFor_ = url;
    if (waiting_) return;
    if (!BrowserEngineLoaded() && OnItsWayToTheScreen(*this)) {
        waiting_ = true;
        AfterFirstFrame(*this, *this, [this] {
            waiting_ = false;
            Load(waitingFor_);
        });
        return;
    }
    if (MakeView()) view_->Load(waitingFor_);
}

QWidget* BrowserPane::View() const { return view_ ? view_->Widget() : nullptr; }

QUrl BrowserPane::Url() const { return view_ ? view_->Url() : QUrl(); }

bool BrowserPane::IsLoading() const { return waiting_ || (view_ && view_->IsLoading()); }

void BrowserPane::ToPlainText(std::function<void(const QString& text)> done) const {
    if (!view_) {
        done(QString());
        return;
    }
    view_->ToPlainText(std::move(done));
}

BrowserPane::Scroll BrowserPane::ScrollState() const {
    if (!view_) return {};
    const double offset = view_->ScrollPosition().y();
    // The page's height less what the view shows of it. The view reports
    // both in its own pixels, the zoom applied, as the pane's height is.
    const double room = view_->ContentsSize().height() - height();
    return {offset, room > 0 ? std::clamp(offset / room, 0.0, 1.0) : 0.0};
}

void BrowserPane::ScrollToFraction(double fraction) {
    if (!view_) return;
    const double share = std::clamp(fraction, 0.0, 1.0);
    view_->RunScript(QStringLiteral("window.scrollTo(0, Math.round(%1 * Math.max(0, "
                                    "document.documentElement.scrollHeight - window.innerHeight)));")
                         .arg(share, 0, 'g', 17));
}

void BrowserPane::ScrollBy(ScrollStep step) {
    if (!view_) return;
    switch (step) {
        case ScrollStep::ScreenDown:
            view_->RunScript(QStringLiteral("window.scrollBy(0, Math.round(window.innerHeight * 0.9));"));
            break;
        case ScrollStep::ScreenUp:
            view_->RunScript(QStringLiteral("window.scrollBy(0, -Math.round(window.innerHeight * 0.9));"));
            break;
        case ScrollStep::Top:
            view_->RunScript(QStringLiteral("window.scrollTo(0, 0);"));
            break;
        case ScrollStep::Bottom:
            view_->RunScript(QStringLiteral("window.scrollTo(0, document.documentElement.scrollHeight);"));
            break;
    }
}

// Two lines of the text at the middle of the view stay in sight. At an end
// (within a pixel) nothing moves and the answer says so.
void BrowserPane::TurnPage(bool down, std::function<void(bool turned)> done) {
    if (!view_) {
        if (done) done(false);
        return;
    }
    view_->RunScript(
        QStringLiteral(
            "(function(down){var e=document.scrollingElement||document.documentElement;"
            "var room=Math.max(0,e.scrollHeight-window.innerHeight);"
            "if(down?window.scrollY>=room-1:window.scrollY<=1)return false;"
            "var at=document.elementFromPoint(window.innerWidth/2,window.innerHeight/2)||document.body;"
            "var style=getComputedStyle(at),line=parseFloat(style.lineHeight);"
            "if(!(line>0))line=1.2*parseFloat(style.fontSize)||20;"
            "var step=Math.max(window.innerHeight/4,window.innerHeight-2*line);"
            "window.scrollBy(0,down?step:-step);return true;})(%1)")
            .arg(down ? QStringLiteral("true") : QStringLiteral("false")),
        [done = std::move(done)](const QVariant& value) {
            if (done) done(value.toBool());
        });
}

void BrowserPane::SetPageScript(const QString& script) {
    pageScript_ = script;
    if (view_) view_->SetPageScript(script);
}

void BrowserPane::RunScript(const QString& script, std::function<void(const QVariant& value)> done) {
    if (view_) view_->RunScript(script, std::move(done));
}

void BrowserPane::SetZoom(double factor) {
    zoom_ = factor;
    if (view_) view_->SetZoom(factor);
}

// Local files are refused in every frame of every pane: a site's page must
// not show one, by a frame, a refresh or a link.
bool BrowserPane::Allowed(const QUrl& url) const {
    if (IsLocalFile(url)) return false;
    return !options_.webAddressesOnly || IsWebScheme(url);
}

bool BrowserPane::MakeView() {
    BrowserEngine* engine = LoadedBrowserEngine();
    if (engine == nullptr) return false;
    BrowserViewHooks hooks;
    hooks.decide = [this](const QUrl& url, bool isMainFrame) { return DecideNavigation(url, isMainFrame); };
    hooks.titleChanged = [this](const QString& title) {
        if (onTitleChanged) onTitleChanged(FromDisplay(title));
    };
    hooks.loadFinished = [this](bool ok) {
        // Each page keeps the pane's zoom, whatever the browser remembered.
        if (view_ && zoom_ != 1.0) view_->SetZoom(zoom_);
        if (onLoadFinished) onLoadFinished(ok);
    };
    view_ = engine->MakeView(*this, options_, std::move(hooks));
    if (!pageScript_.isEmpty()) view_->SetPageScript(pageScript_);
    if (zoom_ != 1.0) view_->SetZoom(zoom_);
    QWidget* widget = view_->Widget();
    widget->setGeometry(rect());
    widget->show();
    return true;
}

bool BrowserPane::DecideNavigation(const QUrl& url, bool isMainFrame) {
    if (!Allowed(url)) return false;
    if (!isMainFrame || reporting_) return true;

    reporting_ = true;
    if (onBeforeNavigate) onBeforeNavigate(DecodeNavigationAddress(url.toEncoded()));
    reporting_ = false;

    if (!replacement_) return true;
    // The handler asked for another page: drop this navigation and start
    // that one once the browser is done asking, unless the pane has been
    // sent somewhere else meanwhile. A worker started by the handler may
    // finish before this queued load runs; its page must not be replaced by
    // the one the handler asked for first.
    const QUrl next = *replacement_;
    replacement_.reset();
    QMetaObject::invokeMethod(
        this,
        [this, next, asked = navigations_] {
            if (asked == navigations_) view_->Load(next);
        },
        Qt::QueuedConnection);
    return false;
}

void BrowserPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->Widget()->setGeometry(rect());
}

}  // namespace novel::gui
