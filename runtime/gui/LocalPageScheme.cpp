/*
 * Serves web engine requests for local pages from one root folder. The host must match
 * kLocalPageHost, the decoded path must resolve to a file inside the folder, and the whole file is
 * sent with a content type chosen by extension. A failure at any step answers UrlNotFound.
 */
#include "runtime/gui/LocalPageScheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

#include "runtime/gui/LocalPages.h"

namespace novel::gui {

LocalPageScheme::LocalPageScheme(Path root, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), root_(std::move(root)) {}

void LocalPageScheme::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    if (url.host() != QLatin1String(kLocalPageHost.data(), static_cast<qsizetype>(kLocalPageHost.size()))) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const std::string path = url.path(QUrl::FullyDecoded).toStdString();
    const std::optional<Path> file = ResolveLocalPagePath(root_, path);
    if (!file) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const std::optional<Text> bytes = ReadWholeFile(*file);
    if (!bytes) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The buffer lives as long as the job reads from it.
    auto* buffer = new QBuffer;
    // setData copies the bytes, so the buffer does not depend on the optional that goes out of
    // scope on return.
    buffer->setData(bytes->data(), static_cast<qsizetype>(bytes->size()));
    buffer->open(QIODevice::ReadOnly);
    connect(job, &QObject::destroyed, buffer, &QObject::deleteLater);
    job->reply(LocalPageContentType(*file), buffer);
}

}  // namespace novel::gui
