// The browser module: Qt WebEngine behind the program's BrowserEngine.
// Loaded by the program the first time a pane shows something.
#include <QByteArray>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

#include "runtime/browser/LocalFileBlocker.h"
#include "runtime/browser/LocalPageScheme.h"
#include "runtime/browser/WebView.h"

namespace novel::browser {
namespace {

void AddBrowserFlag(const QByteArray& flag) {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains(flag)) return;
    if (!flags.isEmpty()) flags += ' ';
    flags += flag;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// Read when the browser starts, that is when the first profile is made.
void ConfigureBrowser() {
    // Panes of the same site share one render process instead of one each,
    // which saves memory with several ad panes.
    AddBrowserFlag("--process-per-site");
    // The panes show small, still pages: drawn in software they look the
    // same, and the program keeps no OpenGL rendering state (about 37 MiB
    // less with the four ad panes, measured under Xvfb with Mesa).
    AddBrowserFlag("--disable-gpu");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// Local: web pages cannot load or link to the program's pages. Secure: a
// page of the program is not treated as mixed content. Local access lets a
// page load the style sheets beside it (a local scheme's pages may load
// nothing local otherwise); the file:// scheme, which it would open as well,
// is closed by LocalFileBlocker and by the panes' navigation rule. Must
// happen before the first profile exists.
void RegisterScheme(const QByteArray& name) {
    if (QWebEngineUrlScheme::schemeByName(name).name() == name) return;
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::SecureScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

class WebEngineBrowser : public gui::BrowserEngine {
public:
    explicit WebEngineBrowser(QByteArray scheme) : scheme_(std::move(scheme)) {
        ConfigureBrowser();
        RegisterScheme(scheme_);
        Profile()->setUrlRequestInterceptor(&fileBlocker_);
    }

    gui::BrowserView* MakeView(QWidget& parent, const gui::BrowserOptions& options,
                               gui::BrowserViewHooks hooks) override {
        return new WebView(parent, Profile(), options, std::move(hooks));
    }

    void ServeLocalPages(gui::LocalPageSource source) override {
        QWebEngineProfile* profile = Profile();
        if (const QWebEngineUrlSchemeHandler* old = profile->urlSchemeHandler(scheme_)) {
            profile->removeUrlSchemeHandler(const_cast<QWebEngineUrlSchemeHandler*>(old));
            delete old;
        }
        profile->installUrlSchemeHandler(scheme_, new LocalPageScheme(std::move(source), profile));
    }

private:
    static QWebEngineProfile* Profile() { return QWebEngineProfile::defaultProfile(); }

    QByteArray scheme_;
    LocalFileBlocker fileBlocker_;
};

}  // namespace
}  // namespace novel::browser

extern "C" Q_DECL_EXPORT novel::gui::BrowserEngine* NovelBrowserEngine(const char* scheme) {
    // Made once and kept until the program ends, like the profile it uses.
    static novel::browser::WebEngineBrowser engine{QByteArray(scheme)};
    return &engine;
}
