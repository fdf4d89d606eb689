// The remote page's server on 127.0.0.1 over raw sockets: every request without the right token
// (none, wrong, in the wrong place, with `..` paths, with a request head or body too long) is
// refused and asks nothing of the owner; with the token the fixed routes answer, the link sets
// the cookie, control is POST only and follows the run's state and the watch-only setting, and
// the event stream brings each new snapshot.
#include "remote/remoteroutes.h"
#include "remote/remoteserver.h"
#include "remote/remotetoken.h"
#include "tests/remote/rawhttp.h"
#include "tests/support/testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {
QByteArray get(const QByteArray& path, const QByteArray& extra = QByteArray())
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "Connection: close\r\n\r\n";
}

QByteArray post(const QByteArray& path, const QByteArray& extra = QByteArray(),
                const QByteArray& body = QByteArray())
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}
} // namespace

class TstRemoteServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tokenFunctions();
    void routes();
    void refused_data();
    void refused();
    void answered_data();
    void answered();
    void linkSetsCookie();
    void control_data();
    void control();
    void connectionsBounded();
    void eventStream();

private:
    QByteArray bearer() const { return "Authorization: Bearer " + token + "\r\n"; }
    std::unique_ptr<RemoteServer> start(bool controlAllowed);

    QByteArray token;
    std::unique_ptr<RemoteServer> full;  // control allowed
    std::unique_ptr<RemoteServer> watch; // watch only
    RemoteStatus printing;
};

std::unique_ptr<RemoteServer> TstRemoteServer::start(bool controlAllowed)
{
    auto server = std::make_unique<RemoteServer>();
    RemoteServer::Config c;
    c.token = token;
    c.controlAllowed = controlAllowed;
    QString why;
    if (!server->start(c, &why)) {
        qWarning() << why;
        return nullptr;
    }
    server->publish(printing);
    return server;
}

void TstRemoteServer::initTestCase()
{
    TestSupport::initResources();
    token = RemoteToken::make();
    printing.state = QStringLiteral("printing layer 2 of 5");
    printing.package = QStringLiteral("cube");
    printing.layer = 2;
    printing.layers = 5;
    printing.canPause = true;
    printing.canAbort = true;
    full = start(true);
    watch = start(false);
    QVERIFY(full && watch);
    QVERIFY(full->port() != 0 && watch->port() != full->port());
}

void TstRemoteServer::tokenFunctions()
{
    const QByteArray other = RemoteToken::make();
    QCOMPARE(token.size(), 43);
    QVERIFY(token != other);
    QVERIFY(RemoteToken::isUsable(token));
    QVERIFY(!RemoteToken::isUsable("short"));
    QVERIFY(!RemoteToken::isUsable(QByteArray(40, '/')));
    QVERIFY(RemoteToken::equal(token, QByteArray(token.constData())));
    QVERIFY(!RemoteToken::equal(token, other));
    QVERIFY(!RemoteToken::equal(token, token.left(42)));
    QVERIFY(!RemoteToken::equal(token, token + 'x'));
    QVERIFY(!RemoteToken::equal(token, QByteArray()));
    QVERIFY(!RemoteToken::equal(QByteArray(), QByteArray()));
    QCOMPARE(RemoteToken::fromBearer("Bearer " + token), token);
    QCOMPARE(RemoteToken::fromBearer("bearer " + token), token);
    QCOMPARE(RemoteToken::fromBearer("Basic " + token), QByteArray());
    QCOMPARE(RemoteToken::fromBearer("Bearer "), QByteArray());
}

void TstRemoteServer::routes()
{
    using RemoteRoutes::Route;
    QCOMPARE(RemoteRoutes::find("GET", "/"), Route::Page);
    QCOMPARE(RemoteRoutes::find("HEAD", "/api/status"), Route::Status);
    QCOMPARE(RemoteRoutes::find("POST", "/api/abort"), Route::Abort);
    QCOMPARE(RemoteRoutes::find("GET", "/api/abort"), Route::WrongMethod);
    QCOMPARE(RemoteRoutes::find("POST", "/"), Route::WrongMethod);
    QCOMPARE(RemoteRoutes::find("GET", "/index.html"), Route::None);
    QCOMPARE(RemoteRoutes::find("GET", "/../page.js"), Route::None);
    QCOMPARE(RemoteRoutes::find("GET", "//page.js"), Route::None);
}

// Each is refused; the owner is asked nothing.
void TstRemoteServer::refused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status"); // 0: the connection is dropped without an answer
    const QByteArray wrong = RemoteToken::make();
    const QByteArray t = token;
    const QByteArray auth = "Authorization: Bearer " + t + "\r\n";
    QTest::newRow("page, no token") << get("/") << 401;
    QTest::newRow("status, no token") << get("/api/status") << 401;
    QTest::newRow("events, no token") << get("/api/events") << 401;
    QTest::newRow("layer, no token") << get("/layer.png") << 401;
    QTest::newRow("page, wrong link") << get("/?token=" + wrong) << 401;
    QTest::newRow("page, link of a shorter token") << get("/?token=" + t.left(42)) << 401;
    QTest::newRow("status, token in the query") << get("/api/status?token=" + t) << 401;
    QTest::newRow("status, wrong bearer")
        << get("/api/status", "Authorization: Bearer " + wrong + "\r\n") << 401;
    QTest::newRow("status, token as Basic")
        << get("/api/status", "Authorization: Basic " + t + "\r\n") << 401;
    QTest::newRow("status, wrong cookie")
        << get("/api/status", "Cookie: strativa_token=" + wrong + "\r\n") << 401;
    QTest::newRow("status, token in another cookie")
        << get("/api/status", "Cookie: token=" + t + "\r\n") << 401;
    QTest::newRow("pause, no token") << post("/api/pause") << 401;
    QTest::newRow("abort, wrong token")
        << post("/api/abort", "Authorization: Bearer " + wrong + "\r\n") << 401;
    QTest::newRow("abort, token in the query") << post("/api/abort?token=" + t) << 401;
    QTest::newRow("dot-dot, no token") << get("/../../../../etc/passwd") << 401;
    QTest::newRow("dot-dot, token") << get("/../../../../etc/passwd", auth) << 404;
    QTest::newRow("encoded dot-dot, token") << get("/%2e%2e/%2e%2e/etc/passwd", auth) << 404;
    QTest::newRow("dot-dot to a route, token") << get("/api/../page.js", auth) << 404;
    QTest::newRow("resource path, token") << get("/remote/index.html", auth) << 404;
    QTest::newRow("pause by GET, token") << get("/api/pause", auth) << 405;
    QTest::newRow("page by POST, token") << post("/", auth) << 405;
    QTest::newRow("oversized header, token")
        << get("/api/status", auth + "X-Filler: " + QByteArray(64 * 1024, 'a') + "\r\n") << 431;
    QTest::newRow("oversized request line, token")
        << get("/api/status?x=" + QByteArray(64 * 1024, 'a'), auth) << 414;
    QTest::newRow("oversized body, token") << post("/api/pause", auth, QByteArray(4096, 'x')) << 0;
    QTest::newRow("pause from another site, token")
        << post("/api/pause", auth + "Origin: http://evil.invalid\r\n") << 403;
}

void TstRemoteServer::refused()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QSignalSpy pause(full.get(), &RemoteServer::sgnPauseRequested);
    QSignalSpy resume(full.get(), &RemoteServer::sgnResumeRequested);
    QSignalSpy abort(full.get(), &RemoteServer::sgnAbortRequested);
    const RawHttp::Answer a = RawHttp::exchange(full->port(), request);
    QCOMPARE(a.status, status);
    QVERIFY(a.closed);
    if (status == 401) {
        // Nothing but the refusal: no body, no cookie, nothing of the page.
        QCOMPARE(a.body, QByteArray());
        QCOMPARE(RawHttp::header(a, "Set-Cookie"), QByteArray());
        QCOMPARE(RawHttp::header(a, "WWW-Authenticate"), QByteArray("Bearer"));
    }
    QTest::qWait(50); // a queued request would arrive meanwhile
    QCOMPARE(pause.count() + resume.count() + abort.count(), 0);
}

void TstRemoteServer::answered_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("contains");
    QTest::newRow("page") << QByteArray("/") << QByteArray("text/html; charset=utf-8")
                          << QByteArray("<script src=\"/page.js\"");
    QTest::newRow("script") << QByteArray("/page.js")
                            << QByteArray("text/javascript; charset=utf-8")
                            << QByteArray("EventSource(\"/api/events\")");
    QTest::newRow("style") << QByteArray("/page.css") << QByteArray("text/css; charset=utf-8")
                           << QByteArray(".layerImage");
    QTest::newRow("status") << QByteArray("/api/status") << QByteArray("application/json")
                            << QByteArray("\"state\":\"printing layer 2 of 5\"");
}

// By the header and by the cookie alike.
void TstRemoteServer::answered()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, contains);
    for (const QByteArray& credential :
         {bearer(), "Cookie: other=1; strativa_token=" + token + "\r\n"}) {
        const RawHttp::Answer a = RawHttp::exchange(full->port(), get(path, credential));
        QCOMPARE(a.status, 200);
        QCOMPARE(RawHttp::header(a, "Content-Type"), type);
        QVERIFY2(a.body.contains(contains), a.body.left(200).constData());
        QVERIFY(RawHttp::header(a, "Content-Security-Policy").contains("default-src 'none'"));
    }
    // No package image was given: no image.
    QCOMPARE(RawHttp::exchange(full->port(), get("/layer.png", bearer())).status, 404);
    QCOMPARE(RawHttp::exchange(full->port(), get("/thumbnail.png", bearer())).status, 404);
}

void TstRemoteServer::linkSetsCookie()
{
    const RawHttp::Answer a = RawHttp::exchange(full->port(), get("/?token=" + token));
    QCOMPARE(a.status, 303);
    QCOMPARE(RawHttp::header(a, "Location"), QByteArray("/"));
    const QByteArray cookie = RawHttp::header(a, "Set-Cookie");
    QVERIFY(cookie.startsWith("strativa_token=" + token + ";"));
    QVERIFY(cookie.contains("HttpOnly"));
    QVERIFY(cookie.contains("SameSite=Strict"));
}

void TstRemoteServer::control_data()
{
    QTest::addColumn<bool>("controlAllowed");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pauses");
    QTest::addColumn<int>("resumes");
    QTest::addColumn<int>("aborts");
    QTest::newRow("pause") << true << QByteArray("/api/pause") << 202 << 1 << 0 << 0;
    QTest::newRow("abort") << true << QByteArray("/api/abort") << 202 << 0 << 0 << 1;
    QTest::newRow("resume while printing")
        << true << QByteArray("/api/resume") << 409 << 0 << 0 << 0;
    QTest::newRow("pause, watch only") << false << QByteArray("/api/pause") << 403 << 0 << 0 << 0;
    QTest::newRow("abort, watch only") << false << QByteArray("/api/abort") << 403 << 0 << 0 << 0;
}

void TstRemoteServer::control()
{
    QFETCH(bool, controlAllowed);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    RemoteServer* server = controlAllowed ? full.get() : watch.get();
    QSignalSpy pause(server, &RemoteServer::sgnPauseRequested);
    QSignalSpy resume(server, &RemoteServer::sgnResumeRequested);
    QSignalSpy abort(server, &RemoteServer::sgnAbortRequested);
    const QByteArray origin =
        "Origin: http://127.0.0.1:" + QByteArray::number(server->port()) + "\r\n";
    const QByteArray request =
        "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server->port()) +
        "\r\n" + origin + bearer() + "Content-Length: 0\r\nConnection: close\r\n\r\n";
    QCOMPARE(RawHttp::exchange(server->port(), request).status, status);
    QTest::qWait(50);
    QTEST(pause.count(), "pauses");
    QTEST(resume.count(), "resumes");
    QTEST(abort.count(), "aborts");
}

// One host holds at most MAX_CONNECTIONS_PER_HOST connections: the next is closed unanswered;
// once they are gone the page answers again.
void TstRemoteServer::connectionsBounded()
{
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (unsigned i = 0; i < RemoteServer::MAX_CONNECTIONS_PER_HOST; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QStringLiteral("127.0.0.1"), watch->port());
        QVERIFY(s->waitForConnected(5000));
        s->write("GET /api/status HTTP/1.1\r\n"); // a head that never ends
        held.push_back(std::move(s));
    }
    QTest::qWait(200);
    const RawHttp::Answer refused = RawHttp::exchange(watch->port(), get("/api/status", bearer()));
    QCOMPARE(refused.status, 0);
    QVERIFY(refused.closed);
    held.clear();
    QTRY_COMPARE(RawHttp::exchange(watch->port(), get("/api/status", bearer())).status, 200);
}

void TstRemoteServer::eventStream()
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), full->port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\n" + bearer() + "\r\n");
    QByteArray bytes;
    auto readUntil = [&](const QByteArray& text) {
        for (int i = 0; i < 100 && !bytes.contains(text); ++i)
            if (socket.waitForReadyRead(50))
                bytes += socket.readAll();
        return bytes.contains(text);
    };
    QVERIFY(readUntil("\"layer\":2,"));
    QVERIFY(bytes.contains("Content-Type: text/event-stream"));
    QVERIFY(bytes.contains("event: status\ndata: {"));
    RemoteStatus next = printing;
    next.layer = 3;
    next.state = QStringLiteral("printing layer 3 of 5");
    full->publish(next);
    QVERIFY(readUntil("\"layer\":3,"));
    // The same snapshot again sends nothing new.
    const int size = bytes.size();
    full->publish(next);
    QTest::qWait(100);
    bytes += socket.readAll();
    QCOMPARE(bytes.size(), size);
    full->publish(printing);
    // A server stopped with a stream open ends it.
    full.reset();
    QVERIFY(socket.state() != QAbstractSocket::ConnectedState || socket.waitForDisconnected(5000));
}

QTEST_GUILESS_MAIN(TstRemoteServer)
#include "tst_remoteserver.moc"
