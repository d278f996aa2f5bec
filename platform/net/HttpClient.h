#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace arap::net {

/// One HTTP GET with its settings.
struct HttpRequest {
    QString url;
    /// Extra request headers, sent as given.
    QList<QPair<QByteArray, QByteArray>> headers;
    QString userAgent;
    int connectTimeoutMs = 3000;
    /// Time allowed for the answer once connected.
    int responseTimeoutMs = 10000;
    bool followRedirects = true;
};

/// The outcome of a request. `ok` is true when a complete answer arrived, whatever its status
/// code; `error` then is empty. On failure (no connection, name not resolved, time-out, broken
/// transfer) `error` holds the transport's message.
struct HttpResult {
    bool ok = false;
    long status = 0;
    QByteArray body;
    QString error;
};

/// Runs a GET on the calling thread, blocking until the answer or a time-out. Cookies the
/// server sets are kept for the redirects of this one request. Never throws.
HttpResult HttpGet(const HttpRequest& request);

} // namespace arap::net
