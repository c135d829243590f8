#pragma once

#include <QWebEngineView>

#include "runtime/gui/BrowserEngine.h"

namespace novel::browser {

// A browser view with the pane's options: its page asks the pane before
// every navigation, a link meant for a new window goes to the user's
// browser, and title changes are reported.
class WebView : public QWebEngineView, public gui::BrowserView {
    Q_OBJECT
public:
    WebView(QWidget& parent, QWebEngineProfile* profile, const gui::BrowserOptions& options,
            gui::BrowserViewHooks hooks);

    QWidget* Widget() override { return this; }
    void Load(const QUrl& url) override { load(url); }
    QUrl Url() const override { return url(); }
    bool IsLoading() const override;
    void ToPlainText(std::function<void(const QString& text)> done) const override;
    QPointF ScrollPosition() const override;
    QSizeF ContentsSize() const override;
    void RunScript(const QString& script, std::function<void(const QVariant& value)> done = {}) override;
    void SetZoom(double factor) override { setZoomFactor(factor); }
    void SetPageScript(const QString& script) override;

private:
    gui::BrowserViewHooks hooks_;
};

}  // namespace novel::browser
