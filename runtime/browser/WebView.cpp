#include "runtime/browser/WebView.h"

#include <QDesktopServices>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "runtime/browser/BrowserPage.h"
#include "runtime/gui/NavigationAddress.h"

namespace novel::browser {

WebView::WebView(QWidget& parent, QWebEngineProfile* profile, const gui::BrowserOptions& options,
                 gui::BrowserViewHooks hooks)
    : QWebEngineView(&parent), hooks_(std::move(hooks)) {
    auto* page = new BrowserPage(
        profile,
        [this](const QUrl& url, bool isMainFrame) {
            return hooks_.decide ? hooks_.decide(url, isMainFrame) : true;
        },
        this);
    setPage(page);

    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, options.javaScript);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // No page shown here may read or show a local file (see LocalFileBlocker).
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // No page shown here has its icon shown anywhere: asking the server for
    // it (and for /favicon.ico where the page names none) is a request per
    // page for nothing.
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    if (!options.contextMenu) setContextMenuPolicy(Qt::NoContextMenu);

    // A link meant for a new window opens in the user's browser, but only
    // when the user asked for it and only for a web address.
    connect(page, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest& request) {
        if (request.isUserInitiated() && gui::IsWebScheme(request.requestedUrl()))
            QDesktopServices::openUrl(request.requestedUrl());
    });
    connect(this, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        if (hooks_.titleChanged) hooks_.titleChanged(title);
    });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (hooks_.loadFinished) hooks_.loadFinished(ok);
    });
}

QPointF WebView::ScrollPosition() const { return page()->scrollPosition(); }

QSizeF WebView::ContentsSize() const { return page()->contentsSize(); }

// In the program's own world: it runs even in a pane whose pages may run
// no scripts of their own, and a page's scripts cannot see it.
void WebView::RunScript(const QString& script, std::function<void(const QVariant& value)> done) {
    if (done)
        page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, std::move(done));
    else
        page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

// A user script of the program's own world: it runs even where the page's
// own scripts may not, and before the page is first drawn, so a page never
// shows itself without it.
void WebView::SetPageScript(const QString& script) {
    static const QString kName = QStringLiteral("novel-page-script");
    QWebEngineScriptCollection& scripts = page()->scripts();
    for (const QWebEngineScript& old : scripts.find(kName)) scripts.remove(old);
    if (script.isEmpty()) return;
    QWebEngineScript added;
    added.setName(kName);
    added.setWorldId(QWebEngineScript::ApplicationWorld);
    added.setInjectionPoint(QWebEngineScript::DocumentReady);
    added.setRunsOnSubFrames(false);
    added.setSourceCode(script);
    scripts.insert(added);
}

bool WebView::IsLoading() const { return page()->isLoading(); }

void WebView::ToPlainText(std::function<void(const QString& text)> done) const {
    page()->toPlainText(std::move(done));
}

}  // namespace novel::browser
