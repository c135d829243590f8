#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace novel::gui {

// The browser behind the panes lives in a module of its own, loaded the
// first time a pane shows something: its libraries and its profile (which
// starts the browser's helper processes) cost more start-up time and memory
// than the whole rest of the program, and a reader who never opens a page
// should not pay them. The program talks to it only through these classes,
// which name no browser type.

struct BrowserOptions {
    bool javaScript = true;
    bool contextMenu = true;
    // Only http:// and https:// addresses, for panes whose addresses come
    // from outside the program.
    bool webAddressesOnly = false;
};

// What a view reports to its pane.
struct BrowserViewHooks {
    // Before every navigation: go ahead (true) or not.
    std::function<bool(const QUrl& url, bool isMainFrame)> decide;
    std::function<void(const QString& title)> titleChanged;
    // A page finished loading (or failed to).
    std::function<void(bool ok)> loadFinished;
};

// One browser view. Its widget is a child of the pane that made it and goes
// with the pane.
class BrowserView {
public:
    virtual ~BrowserView() = default;
    virtual QWidget* Widget() = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual QUrl Url() const = 0;
    virtual bool IsLoading() const = 0;
    virtual void ToPlainText(std::function<void(const QString& text)> done) const = 0;
    // The page's scroll offset and the size of its contents, in page
    // pixels, as the view last knew them.
    virtual QPointF ScrollPosition() const = 0;
    virtual QSizeF ContentsSize() const = 0;
    // Runs `script` in the page shown; nothing is waited for. `done`, when
    // given, gets the script's value later.
    virtual void RunScript(const QString& script, std::function<void(const QVariant& value)> done = {}) = 0;
    virtual void SetZoom(double factor) = 0;
    // Runs `script` in the program's own world of every page shown from now
    // on, as soon as its document is there (before it is first drawn);
    // empty: none. Replaces the script set before.
    virtual void SetPageScript(const QString& script) = 0;
};

// A page of the program's own, as the local-page scheme serves it.
struct LocalPage {
    QByteArray bytes;
    QByteArray contentType;
};
// The page an address of the local-page scheme stands for; nothing when
// there is none (the request then fails as "not found"). Runs on the UI thread.
using LocalPageSource = std::function<std::optional<LocalPage>(const QUrl& url)>;

class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;
    // A new view as a child of `parent`, owned by it.
    virtual BrowserView* MakeView(QWidget& parent, const BrowserOptions& options, BrowserViewHooks hooks) = 0;
    // Answers the local-page scheme from `source` from now on.
    virtual void ServeLocalPages(LocalPageSource source) = 0;
};

// The name of the function the module exports: BrowserEngine* (*)(const char* scheme).
// It registers `scheme` as the local-page scheme and makes the engine once.
inline constexpr const char* kBrowserEngineEntry = "NovelBrowserEngine";

// The engine, loading the module on the first call (UI thread only).
// Nothing when the module cannot be loaded; the reason is printed once.
BrowserEngine* LoadedBrowserEngine();
// True once the module has been loaded.
bool BrowserEngineLoaded();
// Answers the local-page scheme from `source`: at once when the engine is
// loaded, otherwise as soon as it is (UI thread only).
void ServeLocalPagesFrom(LocalPageSource source);

}  // namespace novel::gui
