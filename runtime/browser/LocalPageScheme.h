#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "runtime/gui/BrowserEngine.h"

namespace novel::browser {

// Answers requests of the local-page scheme with the pages its source gives.
class LocalPageScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    LocalPageScheme(gui::LocalPageSource source, QObject* parent);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    gui::LocalPageSource source_;
};

}  // namespace novel::browser
