/*
 * Runs one blocking HTTP request on a fresh libcurl easy handle and answers its outcome as an
 * HttpResult. HttpGet and HttpPost both go through perform(), which sets the handle's options,
 * lets appendBody gather the response into the result's body during the transfer, and then reads
 * the status. A failed transfer or a caught exception comes back as error text, with `ok` set only
 * on the last step.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace arap::net {

namespace {

// libcurl may call this many times for one response, so each block is appended. Answering any
// count other than the bytes received would make libcurl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// libcurl passes the receive figures first, while the callback takes the send figures first, each
// count before its total. A false answer becomes 1, which aborts the transfer, so the request ends
// as a failed one.
int reportProgress(void* target, curl_off_t receiveTotal, curl_off_t received, curl_off_t sendTotal,
                   curl_off_t sent) {
    const auto& progress = *static_cast<const HttpProgress*>(target);
    return progress(sent, sendTotal, received, receiveTotal) ? 0 : 1;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

/// Builds the multipart body; false when a field cannot be set (a file that does not open).
bool fillForm(CURL* c, curl_mime* mime, const QList<HttpFormField>& fields, QString* error) {
    for (const HttpFormField& field : fields) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, field.name.constData());
        if (field.filePath.isEmpty()) {
            // The size is passed explicitly, so a value holding zero bytes is sent whole.
            curl_mime_data(part, field.value.constData(), size_t(field.value.size()));
            continue;
        }
        const QByteArray path = field.filePath.toLocal8Bit();
        if (curl_mime_filedata(part, path.constData()) != CURLE_OK) {
            *error = QStringLiteral("cannot read %1").arg(field.filePath);
            return false;
        }
        // Must follow curl_mime_filedata, which sets the sent name from the local path; this
        // replaces it.
        curl_mime_filename(part, field.fileName.constData());
        if (!field.contentType.isEmpty())
            curl_mime_type(part, field.contentType.constData());
    }
    return true;
}

HttpResult perform(const HttpRequest& request, bool post) {
    HttpResult result;
    try {
        InitCurlOnce();
        // Declared before the header list and the form, so it is destroyed after both, which it
        // points to.
        std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
        if (!curl) {
            result.error = QStringLiteral("curl_easy_init failed");
            return result;
        }
        std::unique_ptr<curl_slist, ListDeleter> headers;
        for (const auto& [name, value] : request.headers) {
            const QByteArray line = name + ": " + value;
            // The append answers the head of the same list, so ownership is released first;
            // otherwise reset() would free the list it is about to hold.
            headers.reset(curl_slist_append(headers.release(), line.constData()));
        }
        const QByteArray url = request.url.toUtf8();
        const QByteArray agent = request.userAgent.toUtf8();
        const QByteArray caBundle = request.caBundle.toLocal8Bit();
        char errorText[CURL_ERROR_SIZE] = {};
        CURL* c = curl.get();
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
        // This limit covers the whole transfer, connecting included, hence the sum: 5000 and 30000
        // give 35000 ms in all.
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                         long(request.connectTimeoutMs + request.responseTimeoutMs));
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(c, CURLOPT_COOKIEFILE, ""); // cookie engine on, nothing stored
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        if (!caBundle.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, caBundle.constData());
        if (!agent.isEmpty())
            curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
        if (headers)
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &appendBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
        if (request.progress) {
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &reportProgress);
            curl_easy_setopt(c, CURLOPT_XFERINFODATA, &request.progress);
        }
        std::unique_ptr<curl_mime, MimeDeleter> mime;
        if (post) {
            mime.reset(curl_mime_init(c));
            if (!fillForm(c, mime.get(), request.form, &result.error))
                return result;
            curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
        } else {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        }

        const CURLcode code = curl_easy_perform(c);
        if (code != CURLE_OK) {
            result.error = QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code));
            // Drops the part of a body that arrived before the failure.
            result.body.clear();
            return result;
        }
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
        // Means that the exchange completed, not that the server agreed: a 404 gives `ok` true
        // with status 404.
        result.ok = true;
    } catch (const std::exception& e) {
        result = {};
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

} // namespace

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult HttpGet(const HttpRequest& request) {
    return perform(request, false);
}

HttpResult HttpPost(const HttpRequest& request) {
    return perform(request, true);
}

} // namespace arap::net
