#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace arap::net {

/// One field of a multipart form: a text field (`value`, no content type of its own) or, when
/// `filePath` is set, a file field streamed from disk under `fileName` and `contentType`.
struct HttpFormField {
    QByteArray name;
    QByteArray value;
    QString filePath;
    QByteArray fileName;
    QByteArray contentType;
};

/// Called while a request runs with the bytes sent and received so far and their totals (0 when
/// not known yet). Returning false aborts the request, which then fails.
using HttpProgress =
    std::function<bool(qint64 sent, qint64 sendTotal, qint64 received, qint64 receiveTotal)>;

/// One HTTP request with its settings.
struct HttpRequest {
    QString url;
    /// Extra request headers, sent as given.
    QList<QPair<QByteArray, QByteArray>> headers;
    QString userAgent;
    int connectTimeoutMs = 3000;
    /// Time allowed for sending the body and receiving the answer once connected.
    int responseTimeoutMs = 10000;
    bool followRedirects = true;
    /// Trusted certificates (PEM file) for HTTPS; empty uses the system's.
    QString caBundle;
    /// Body of a POST as a multipart form (HttpPost only).
    QList<HttpFormField> form;
    HttpProgress progress;
};

/// The outcome of a request. `ok` is true when a complete answer arrived, whatever its status
/// code; `error` then is empty. On failure (no connection, name not resolved, time-out, broken
/// transfer, aborted by the progress callback) `error` holds the transport's message.
struct HttpResult {
    bool ok = false;
    long status = 0;
    QByteArray body;
    QString error;
};

/// Sets libcurl up once for the whole program; every user of libcurl calls it before its first
/// handle (libcurl's own set-up is not safe to race).
void InitCurlOnce();

/// Runs a GET on the calling thread, blocking until the answer or a time-out. Cookies the
/// server sets are kept for the redirects of this one request. Never throws.
HttpResult HttpGet(const HttpRequest& request);

/// Runs a POST of `request.form` as multipart/form-data (the boundary goes into the content
/// type); file fields are read from disk while they are sent, never held whole. Blocks the
/// calling thread; never throws. A file that cannot be read fails the request.
HttpResult HttpPost(const HttpRequest& request);

} // namespace arap::net
