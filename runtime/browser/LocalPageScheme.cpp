/*
 * Serves each request of the local-page scheme from the source function. With no source or no page
 * for the address, the job fails as not found; otherwise the page's bytes go out through a
 * read-only buffer with the page's content type.
 */
#include "runtime/browser/LocalPageScheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

namespace novel::browser {

LocalPageScheme::LocalPageScheme(gui::LocalPageSource source, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), source_(std::move(source)) {}

void LocalPageScheme::requestStarted(QWebEngineUrlRequestJob* job) {
    const std::optional<gui::LocalPage> page = source_ ? source_(job->requestUrl()) : std::nullopt;
    if (!page) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The buffer lives as long as the job reads from it.
    auto* buffer = new QBuffer;
    buffer->setData(page->bytes);
    buffer->open(QIODevice::ReadOnly);
    connect(job, &QObject::destroyed, buffer, &QObject::deleteLater);
    job->reply(page->contentType, buffer);
}

}  // namespace novel::browser
