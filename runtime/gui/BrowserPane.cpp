#include "runtime/gui/BrowserPane.h"

#include <QDesktopServices>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "runtime/gui/BrowserPage.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/NavigationAddress.h"

namespace novel::gui {
namespace {

bool IsWebScheme(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

BrowserPane::BrowserPane(QWidget* parent, BrowserOptions options)
    : QWidget(parent), Control(static_cast<QWidget&>(*this)), options_(options) {}

BrowserPane::~BrowserPane() = default;

bool BrowserPane::Navigate(std::string_view address) {
    if (address.empty()) return false;
    if (options_.webAddressesOnly && !IsWebAddress(address)) return false;
    const QUrl url(ToDisplay(address), QUrl::TolerantMode);
    if (!url.isValid() || !Allowed(url)) return false;
    if (reporting_) {
        replacement_ = url;
        return true;
    }
    MakeView();
    view_->load(url);
    return true;
}

QWidget* BrowserPane::View() const { return view_; }

QUrl BrowserPane::Url() const { return view_ ? view_->url() : QUrl(); }

bool BrowserPane::IsLoading() const { return view_ && view_->page()->isLoading(); }

void BrowserPane::ToPlainText(std::function<void(const QString& text)> done) const {
    if (!view_) {
        done(QString());
        return;
    }
    view_->page()->toPlainText(std::move(done));
}

bool BrowserPane::Allowed(const QUrl& url) const { return !options_.webAddressesOnly || IsWebScheme(url); }

void BrowserPane::MakeView() {
    if (view_) return;
    view_ = new QWebEngineView(this);
    auto* page = new BrowserPage(
        QWebEngineProfile::defaultProfile(),
        [this](const QUrl& url, bool isMainFrame) { return DecideNavigation(url, isMainFrame); }, view_);
    view_->setPage(page);

    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, options_.javaScript);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    if (!options_.contextMenu) view_->setContextMenuPolicy(Qt::NoContextMenu);

    // A link meant for a new window opens in the user's browser, but only
    // when the user asked for it and only for a web address.
    connect(page, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest& request) {
        if (request.isUserInitiated() && IsWebScheme(request.requestedUrl()))
            QDesktopServices::openUrl(request.requestedUrl());
    });
    connect(view_, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        if (onTitleChanged) onTitleChanged(FromDisplay(title));
    });

    view_->setGeometry(rect());
    view_->show();
}

bool BrowserPane::DecideNavigation(const QUrl& url, bool isMainFrame) {
    if (!Allowed(url)) return false;
    if (!isMainFrame || reporting_) return true;

    reporting_ = true;
    if (onBeforeNavigate) onBeforeNavigate(DecodeNavigationAddress(url.toEncoded()));
    reporting_ = false;

    if (!replacement_) return true;
    // The handler asked for another page: drop this navigation and start
    // that one once the browser is done asking.
    const QUrl next = *replacement_;
    replacement_.reset();
    QMetaObject::invokeMethod(
        this, [this, next] { view_->load(next); }, Qt::QueuedConnection);
    return false;
}

void BrowserPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
}

}  // namespace novel::gui
