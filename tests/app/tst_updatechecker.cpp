#include "app/buildsettings.h"
#include "app/updatechecker.h"
#include "gui/updatemessage.h"

#include "tests/support/testsupport.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// A one-shot HTTP server on 127.0.0.1: records the request and answers with a given body, or
// drops the connection without answering.
class UpdateServer : public QObject
{
    Q_OBJECT
public:
    // status: the status line's code and words; endless: after the head, the body is sent
    // for ever (no length, chunks of 64 KiB) until the client drops the connection.
    explicit UpdateServer(const QByteArray& replyBody, bool drop = false,
                          const QByteArray& status = "200 OK", bool endless = false)
        : m_reply(replyBody), m_drop(drop), m_status(status), m_endless(endless)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &UpdateServer::accept);
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QUrl url() const
    {
        return QUrl(
            QString("http://127.0.0.1:%1/checkupdate_strativa.php").arg(m_server.serverPort()));
    }
    QByteArray request;
    bool complete = false;
    bool dropped = false; // the client closed the connection
    qint64 sent = 0;      // body bytes written

private slots:
    void accept()
    {
        QTcpSocket* s = m_server.nextPendingConnection();
        connect(s, &QTcpSocket::readyRead, this, [this, s]() { read(s); });
        // The socket is a child of m_server; this frees it when the connection ends instead of
        // with the server.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

private:
    void read(QTcpSocket* s)
    {
        request += s->readAll();
        const int end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QRegularExpression len("\r\nContent-Length: (\\d+)\r\n",
                                     QRegularExpression::CaseInsensitiveOption);
        const auto m = len.match(QString::fromLatin1(request.left(end + 2)));
        if (!m.hasMatch() || request.size() < end + 4 + m.captured(1).toInt())
            return;
        complete = true;
        if (m_drop) {
            s->abort();
            return;
        }
        if (m_endless) {
            s->write("HTTP/1.1 " + m_status +
                     "\r\nContent-Type: text/plain\r\n"
                     "Connection: close\r\n\r\n");
            connect(s, &QTcpSocket::bytesWritten, this, [this, s] { feed(s); });
            connect(s, &QTcpSocket::disconnected, this, [this] { dropped = true; });
            feed(s);
            return;
        }
        s->write("HTTP/1.1 " + m_status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                 QByteArray::number(m_reply.size()) + "\r\nLocation: /elsewhere\r\n" +
                 "Connection: close\r\n\r\n" + m_reply);
        sent = m_reply.size();
        s->disconnectFromHost();
    }
    // Keeps at most 256 KiB queued: the test measures what the client took, not our buffer.
    void feed(QTcpSocket* s)
    {
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 262144) {
            s->write(QByteArray(65536, 'N'));
            sent += 65536;
        }
    }

    QTcpServer m_server;
    QByteArray m_reply;
    bool m_drop;
    QByteArray m_status;
    bool m_endless;
};

class TstUpdateChecker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void requestBody();
    void buildSettings();
    void request();
    void replies_data();
    void replies();
    void endlessReplyIsDropped();
    void refusedConnection();
    void reservedAddressSendsNothing();
    void updateMessage();
};

void TstUpdateChecker::initTestCase()
{
    // A proxy configured for the user could otherwise come between the checker and the loopback
    // server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TstUpdateChecker::requestBody()
{
    const QByteArray body = UpdateChecker::requestBody();
    QCOMPARE(body, QByteArray("{\"Pelorin\":\"Morvent\",\"CurrentVersion\":\"1.0.0\"}"));
    // The length that request() expects again in the Content-Length header.
    QCOMPARE(body.size(), 46);
}

void TstUpdateChecker::buildSettings()
{
    QCOMPARE(UpdateChecker::defaultUrl(), QUrl(STRATIVA_UPDATE_URL));
    QCOMPARE(UpdateChecker::defaultUrl().path(), QString("/checkupdate_strativa.php"));
    UpdateChecker checker;
    QCOMPARE(checker.url(), UpdateChecker::defaultUrl());
}

// The exact request on the wire: request line, our one header, the body.
void TstUpdateChecker::request()
{
    UpdateServer server("OK");
    QVERIFY(server.listen());
    // Declared before the checker so that it is destroyed after it: a child that goes first leaves
    // its parent's list, while a parent that goes first would delete an object on the stack.
    QObject owner;
    UpdateChecker checker(server.url(), &owner);
    QVERIFY(checker.check());
    QTRY_VERIFY(server.complete);
    const int end = server.request.indexOf("\r\n\r\n");
    // Splitting at '\n' leaves the '\r' on each line, hence the "\r" at the end of the expected
    // strings.
    const QList<QByteArray> head = server.request.left(end).split('\n');
    QCOMPARE(head.first(), QByteArray("POST /checkupdate_strativa.php HTTP/1.1\r"));
    QVERIFY(head.contains("Content-Type: application/json\r"));
    QVERIFY(head.contains("Content-Length: 46\r"));
    QCOMPARE(server.request.mid(end + 4), UpdateChecker::requestBody());
}

void TstUpdateChecker::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<QByteArray>("status");
    const QByteArray ok("200 OK");
    QTest::newRow("NEW") << QByteArray("NEW") << false << 1 << ok;
    QTest::newRow("blanks and line break") << QByteArray(" NEW\n") << false << 1 << ok;
    QTest::newRow("NUL and rest") << QByteArray("NEW\0garbage", 11) << false << 1 << ok;
    QTest::newRow("lower case") << QByteArray("new") << false << 0 << ok;
    QTest::newRow("NEW VERSION") << QByteArray("NEW VERSION") << false << 0 << ok;
    QTest::newRow("OK") << QByteArray("OK") << false << 0 << ok;
    QTest::newRow("ERROR") << QByteArray("ERROR") << false << 0 << ok;
    QTest::newRow("empty") << QByteArray() << false << 0 << ok;
    QTest::newRow("dropped connection") << QByteArray() << true << 0 << ok;
    // An error page or a redirect says nothing about versions, whatever its body.
    QTest::newRow("500 NEW") << QByteArray("NEW") << false << 0
                             << QByteArray("500 Internal Server Error");
    QTest::newRow("302 NEW") << QByteArray("NEW") << false << 0 << QByteArray("302 Found");
    QTest::newRow("404 NEW") << QByteArray("NEW") << false << 0 << QByteArray("404 Not Found");
    // A body past the bound is given up, even one that starts with the answer.
    QTest::newRow("NEW and 5000 blanks")
        << QByteArray("NEW") + QByteArray(5000, ' ') << false << 0 << ok;
    QTest::newRow("NEW and 4000 blanks")
        << QByteArray("NEW") + QByteArray(4000, ' ') << false << 1 << ok;
}

void TstUpdateChecker::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, drop);
    QFETCH(int, emitted);
    QFETCH(QByteArray, status);
    UpdateServer server(reply, drop, status);
    QVERIFY(server.listen());
    QObject owner;
    UpdateChecker checker(server.url(), &owner);
    QSignalSpy update(&checker, &UpdateChecker::updateAvailable);
    // The manager belongs to the checker's parent; its finished() reaches the checker first.
    auto* manager = owner.findChild<QNetworkAccessManager*>();
    QVERIFY(manager);
    QSignalSpy finished(manager, &QNetworkAccessManager::finished);
    QElapsedTimer clock;
    clock.start();
    checker.check();
    // Never waits for the server: the reply can only have come through an event loop, and a
    // blocking wait would sit out its time-out. The bound leaves a loaded machine room for the
    // network access manager's first set-up.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(finished.count(), 0);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(update.count(), emitted);
}

// A server that never stops sending: the check drops the connection once the body has passed
// its bound, long before the transfer time-out, and says nothing.
void TstUpdateChecker::endlessReplyIsDropped()
{
    UpdateServer server(QByteArray(), false, "200 OK", true);
    QVERIFY(server.listen());
    QObject owner;
    UpdateChecker checker(server.url(), &owner);
    QSignalSpy update(&checker, &UpdateChecker::updateAvailable);
    QSignalSpy finished(owner.findChild<QNetworkAccessManager*>(),
                        &QNetworkAccessManager::finished);
    QVERIFY(checker.check());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, UpdateChecker::TIMEOUT_MS / 3);
    QCOMPARE(update.count(), 0);
    QTRY_VERIFY(server.dropped);
    // What was sent before the drop: the bound and what sockets hold on the way, not more.
    QVERIFY2(server.sent < 8 * 1024 * 1024, qPrintable(QString::number(server.sent)));
}

void TstUpdateChecker::refusedConnection()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    // Listening first and closing again yields a port number that was free a moment ago, so the
    // connection is refused.
    closed.close(); // nothing listens there now
    QObject owner;
    UpdateChecker checker(QUrl(QString("http://127.0.0.1:%1/checkupdate_strativa.php").arg(port)),
                          &owner);
    QSignalSpy update(&checker, &UpdateChecker::updateAvailable);
    QSignalSpy finished(owner.findChild<QNetworkAccessManager*>(),
                        &QNetworkAccessManager::finished);
    // The refusal is known only later, through the event loop, so check() still reports that a
    // request was sent.
    QVERIFY(checker.check());
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(update.count(), 0);
}

void TstUpdateChecker::reservedAddressSendsNothing()
{
    // The .invalid top-level domain is reserved and never resolves; the second address has an
    // unclosed bracket and is no valid URL.
    UpdateChecker checker(QUrl("http://updates.strativa.invalid/checkupdate_strativa.php"));
    QVERIFY(!checker.check());
    UpdateChecker broken(QUrl("http://[bad"));
    QVERIFY(!broken.check());
}

void TstUpdateChecker::updateMessage()
{
    QCOMPARE(UpdateChecker::updateMessageTitle(), QString("New update available!"));
    const QString page = QString(STRATIVA_DOWNLOAD_URL).toHtmlEscaped();
    QCOMPARE(UpdateChecker::updateMessageText(),
             "There is a new update. Download it on: <a href=\"" + page + "\">" + page + "</a>");
    QString shownTitle;
    QTimer::singleShot(0, [&shownTitle]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            shownTitle = box->windowTitle();
    });
    TestSupport::answerNextMessageBox(QMessageBox::Ok);
    showUpdateMessage(nullptr);
    QCOMPARE(shownTitle, QString("New update available!"));
}

QTEST_MAIN(TstUpdateChecker)
#include "tst_updatechecker.moc"
