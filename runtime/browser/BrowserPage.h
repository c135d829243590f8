#pragma once

#include <QWebEnginePage>
#include <functional>

namespace novel::browser {

// A web page that asks its owner before every navigation of its main frame.
// The owner answers whether the navigation goes ahead.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    using Decision = std::function<bool(const QUrl& url, bool isMainFrame)>;

    BrowserPage(QWebEngineProfile* profile, Decision decide, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    Decision decide_;
};

}  // namespace novel::browser
