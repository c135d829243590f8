#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "runtime/core/Files.h"

namespace novel::gui {

// Answers requests for local pages from one folder (see LocalPages.h).
class LocalPageScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    LocalPageScheme(Path root, QObject* parent);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    Path root_;
};

}  // namespace novel::gui
