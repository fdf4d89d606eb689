// RemoteServer on the server's thread: the HTTP library's callbacks, the answers of the routes,
// the event streams and the images served.

#include "remote/remoteserver_impl.h"
#include "remote/remotetoken.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 MAX_THUMBNAIL_BYTES = 4 * 1024 * 1024;
const char* const CONTENT_SECURITY =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// One request's state between the library's calls: the body bytes seen.
struct Request
{
    size_t bodyBytes = 0;
};

bool isPng(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8));
}

QByteArray header(MHD_Connection* c, MHD_ValueKind kind, const char* name)
{
    const char* v = MHD_lookup_connection_value(c, kind, name);
    return v ? QByteArray(v) : QByteArray();
}

} // namespace

// ---- replies

static MHD_Result reply(MHD_Connection* c, unsigned status, const QByteArray& body,
                        const char* type = nullptr)
{
    MHD_Response* r = MHD_create_response_from_buffer(
        size_t(body.size()), const_cast<char*>(body.constData()), MHD_RESPMEM_MUST_COPY);
    if (!r)
        return MHD_NO;
    if (type)
        MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(r, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(r, "X-Frame-Options", "DENY");
    MHD_add_response_header(r, "Content-Security-Policy", CONTENT_SECURITY);
    if (status == MHD_HTTP_UNAUTHORIZED)
        MHD_add_response_header(r, MHD_HTTP_HEADER_WWW_AUTHENTICATE, "Bearer");
    const MHD_Result result = MHD_queue_response(c, status, r);
    MHD_destroy_response(r);
    return result;
}

// The link was opened: the token goes into a cookie the page's script cannot read and that no
// other site's page sends along, and the browser is sent to the page without it in the address.
static MHD_Result redirectWithCookie(MHD_Connection* c, const QByteArray& token)
{
    MHD_Response* r = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    if (!r)
        return MHD_NO;
    const QByteArray cookie = QByteArray(RemoteToken::COOKIE_NAME) + '=' + token +
                              "; Path=/; HttpOnly; SameSite=Strict; Max-Age=31536000";
    MHD_add_response_header(r, MHD_HTTP_HEADER_SET_COOKIE, cookie.constData());
    MHD_add_response_header(r, MHD_HTTP_HEADER_LOCATION, "/");
    MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(r, "Referrer-Policy", "no-referrer");
    const MHD_Result result = MHD_queue_response(c, MHD_HTTP_SEE_OTHER, r);
    MHD_destroy_response(r);
    return result;
}

// ---- the library's callbacks (the server's thread)

MHD_Result RemoteServer::Impl::onRequest(void* cls, MHD_Connection* c, const char* url,
                                         const char* method, const char*, const char*,
                                         size_t* uploadSize, void** requestState)
{
    auto* d = static_cast<Impl*>(cls);
    auto* request = static_cast<Request*>(*requestState);
    if (!request) {
        *requestState = new Request;
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        request->bodyBytes += *uploadSize;
        *uploadSize = 0;
        // None of the routes takes a body: a long one ends the connection at once.
        return request->bodyBytes > MAX_BODY ? MHD_NO : MHD_YES;
    }
    return d->answer(c, QByteArray(url), QByteArray(method));
}

void RemoteServer::Impl::onCompleted(void*, MHD_Connection*, void** requestState,
                                     MHD_RequestTerminationCode)
{
    delete static_cast<Request*>(*requestState);
    *requestState = nullptr;
}

bool RemoteServer::Impl::authorized(MHD_Connection* c) const
{
    const QByteArray bearer =
        RemoteToken::fromBearer(header(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_AUTHORIZATION));
    const QByteArray cookie = header(c, MHD_COOKIE_KIND, RemoteToken::COOKIE_NAME);
    // Both are compared, so the time taken does not tell which one was given.
    const bool byHeader = RemoteToken::equal(config.token, bearer);
    const bool byCookie = RemoteToken::equal(config.token, cookie);
    return byHeader || byCookie;
}

MHD_Result RemoteServer::Impl::answer(MHD_Connection* c, const QByteArray& path,
                                      const QByteArray& method)
{
    using RemoteRoutes::Route;
    const bool byLink = path == "/" && method == "GET" &&
                        RemoteToken::equal(config.token, header(c, MHD_GET_ARGUMENT_KIND, "token"));
    if (byLink)
        return redirectWithCookie(c, config.token);
    if (!authorized(c))
        return reply(c, MHD_HTTP_UNAUTHORIZED, QByteArray());

    const Route route = RemoteRoutes::find(method, path);
    switch (route) {
    case Route::None:
        return reply(c, MHD_HTTP_NOT_FOUND, QByteArray());
    case Route::WrongMethod:
        return reply(c, MHD_HTTP_METHOD_NOT_ALLOWED, QByteArray());
    case Route::Page:
        return reply(c, MHD_HTTP_OK, page, "text/html; charset=utf-8");
    case Route::Script:
        return reply(c, MHD_HTTP_OK, script, "text/javascript; charset=utf-8");
    case Route::Style:
        return reply(c, MHD_HTTP_OK, style, "text/css; charset=utf-8");
    case Route::Status: {
        QMutexLocker locker(&lock);
        const QByteArray json = statusJson;
        locker.unlock();
        return reply(c, MHD_HTTP_OK, json, "application/json");
    }
    case Route::Events:
        return events(c);
    case Route::Thumbnail:
    case Route::Layer: {
        const QByteArray png = route == Route::Thumbnail ? thumbnail() : currentLayerPng();
        if (png.isEmpty())
            return reply(c, MHD_HTTP_NOT_FOUND, QByteArray());
        return reply(c, MHD_HTTP_OK, png, "image/png");
    }
    case Route::Pause:
    case Route::Resume:
    case Route::Abort:
        return control(c, route);
    }
    return reply(c, MHD_HTTP_NOT_FOUND, QByteArray());
}

// A control request from a page of another origin is refused even with the cookie (the
// cookie's SameSite attribute already keeps other sites' pages from sending it).
MHD_Result RemoteServer::Impl::control(MHD_Connection* c, RemoteRoutes::Route route)
{
    using RemoteRoutes::Route;
    const QByteArray origin = header(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_ORIGIN);
    const QByteArray host = header(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
    if (!origin.isEmpty() && origin != "http://" + host)
        return reply(c, MHD_HTTP_FORBIDDEN, QByteArray());
    if (!config.controlAllowed)
        return reply(c, MHD_HTTP_FORBIDDEN, QByteArray());
    QMutexLocker locker(&lock);
    const bool possible = (route == Route::Pause && status.canPause) ||
                          (route == Route::Resume && status.canResume) ||
                          (route == Route::Abort && status.canAbort);
    locker.unlock();
    if (!possible)
        return reply(c, MHD_HTTP_CONFLICT, QByteArray("{\"accepted\":false}"), "application/json");
    RemoteServer* owner = q;
    QMetaObject::invokeMethod(
        owner,
        [owner, route] {
            if (route == Route::Pause)
                emit owner->sgnPauseRequested();
            else if (route == Route::Resume)
                emit owner->sgnResumeRequested();
            else
                emit owner->sgnAbortRequested();
        },
        Qt::QueuedConnection);
    return reply(c, MHD_HTTP_ACCEPTED, QByteArray("{\"accepted\":true}"), "application/json");
}

MHD_Result RemoteServer::Impl::events(MHD_Connection* c)
{
    auto* stream = new EventStream;
    stream->server = this;
    stream->connection = c;
    MHD_Response* r =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &readEvents, stream, &freeStream);
    if (!r) {
        delete stream;
        return MHD_NO;
    }
    {
        QMutexLocker locker(&lock);
        streams.push_back(stream);
    }
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, "text/event-stream");
    MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
    const MHD_Result result = MHD_queue_response(c, MHD_HTTP_OK, r);
    MHD_destroy_response(r);
    return result;
}

// Writes the next event (the snapshot when it changed since the stream's last one, or a
// comment when the stream was quiet for PING_MS); with nothing to write the connection is
// suspended until publish() resumes it.
ssize_t RemoteServer::Impl::readEvents(void* cls, uint64_t, char* buf, size_t max)
{
    auto* s = static_cast<EventStream*>(cls);
    Impl* d = s->server;
    if (d->stopping.load())
        return MHD_CONTENT_READER_END_OF_STREAM;
    if (s->offset >= s->pending.size()) {
        QMutexLocker locker(&d->lock);
        s->pending.clear();
        s->offset = 0;
        if (s->seen != d->version) {
            s->seen = d->version;
            s->pending = "event: status\ndata: " + d->statusJson + "\n\n";
        } else if (s->pingDue) {
            s->pending = ": ping\n\n";
        } else {
            s->suspended = true;
            MHD_suspend_connection(s->connection);
            return 0;
        }
        s->pingDue = false;
        s->lastSentMs = QDateTime::currentMSecsSinceEpoch();
    }
    const size_t n = std::min(max, size_t(s->pending.size() - s->offset));
    std::memcpy(buf, s->pending.constData() + s->offset, n);
    s->offset += int(n);
    return ssize_t(n);
}

void RemoteServer::Impl::freeStream(void* cls)
{
    auto* s = static_cast<EventStream*>(cls);
    {
        QMutexLocker locker(&s->server->lock);
        auto& list = s->server->streams;
        list.erase(std::remove(list.begin(), list.end(), s), list.end());
    }
    delete s;
}

// Caller holds the lock.
void RemoteServer::Impl::resumeStreams(bool onlyStale)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (EventStream* s : streams) {
        if (!s->suspended)
            continue;
        if (onlyStale) {
            if (now - s->lastSentMs < PING_MS)
                continue;
            s->pingDue = true;
        }
        s->suspended = false;
        MHD_resume_connection(s->connection);
    }
}

QByteArray RemoteServer::Impl::thumbnail()
{
    QMutexLocker locker(&lock);
    const QString file = thumbnailFile;
    locker.unlock();
    if (file != thumbnailReadFrom) {
        thumbnailReadFrom = file;
        thumbnailPng.clear();
        QFile f(file);
        if (!file.isEmpty() && QFileInfo(file).isFile() && f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.read(MAX_THUMBNAIL_BYTES + 1);
            if (bytes.size() <= MAX_THUMBNAIL_BYTES && isPng(bytes))
                thumbnailPng = bytes;
        }
    }
    return thumbnailPng;
}

QByteArray RemoteServer::Impl::currentLayerPng()
{
    QMutexLocker locker(&lock);
    const RemoteLayerImage::Source source = layer;
    locker.unlock();
    return layerImage.png(source);
}
