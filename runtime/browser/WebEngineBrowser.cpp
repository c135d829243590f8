// The browser module: Qt WebEngine behind the program's BrowserEngine.
// Loaded by the program the first time a pane shows something.
#include <QByteArray>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

#include "runtime/browser/LocalPageScheme.h"
#include "runtime/browser/WebView.h"

namespace novel::browser {
namespace {

// Panes of the same site share one render process instead of one each,
// which saves memory with several ad panes. Read when the browser starts,
// that is when the first profile is made.
void ShareRenderProcesses() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--process-per-site")) return;
    if (!flags.isEmpty()) flags += ' ';
    flags += "--process-per-site";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// Local: web pages cannot load or link to the program's pages. Secure: a
// page of the program is not treated as mixed content. Must happen before
// the first profile exists.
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
        ShareRenderProcesses();
        RegisterScheme(scheme_);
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
};

}  // namespace
}  // namespace novel::browser

extern "C" Q_DECL_EXPORT novel::gui::BrowserEngine* NovelBrowserEngine(const char* scheme) {
    // Made once and kept until the program ends, like the profile it uses.
    static novel::browser::WebEngineBrowser engine{QByteArray(scheme)};
    return &engine;
}
