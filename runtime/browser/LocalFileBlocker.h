#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace novel::browser {

// Refuses every request for a file:// address, whatever asks for it (a
// frame, a picture, an object, a style sheet). The program shows its own
// pages through the local-page scheme and never needs a local file, so a
// page of a site can never reach one of the user's files this way.
class LocalFileBlocker : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace novel::browser
