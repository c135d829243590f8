/*
 * Hands every navigation request, main frame or not, to the owner's decision; with no decision
 * set, every navigation goes ahead.
 */
#include "runtime/browser/BrowserPage.h"

namespace novel::browser {

BrowserPage::BrowserPage(QWebEngineProfile* profile, Decision decide, QObject* parent)
    : QWebEnginePage(profile, parent), decide_(std::move(decide)) {}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    return decide_ ? decide_(url, isMainFrame) : true;
}

}  // namespace novel::browser
