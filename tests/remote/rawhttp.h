#pragma once
// Raw HTTP/1.1 exchanges with a server on 127.0.0.1 over a QTcpSocket: the request bytes as
// given (nothing added), the answer read until the server closes the connection or the time-out.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QTcpSocket>

namespace RawHttp {

struct Answer
{
    int status = 0; // 0: no status line came back
    QByteArray head;
    QByteArray body;
    bool closed = false; // the server closed the connection
};

inline Answer parse(const QByteArray& bytes)
{
    Answer a;
    const int end = bytes.indexOf("\r\n\r\n");
    a.head = end < 0 ? bytes : bytes.left(end);
    a.body = end < 0 ? QByteArray() : bytes.mid(end + 4);
    if (a.head.startsWith("HTTP/1.")) {
        const QList<QByteArray> words = a.head.left(a.head.indexOf("\r\n")).split(' ');
        if (words.size() >= 2)
            a.status = words.at(1).toInt();
    }
    return a;
}

// The request is sent as it is; keep "Connection: close" in it to read to the end.
inline Answer exchange(quint16 port, const QByteArray& request, int timeoutMs = 5000)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(timeoutMs))
        return Answer();
    socket.write(request);
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (socket.state() != QAbstractSocket::ConnectedState) {
            bytes += socket.readAll();
            break;
        }
        socket.waitForBytesWritten(10);
        if (socket.waitForReadyRead(50))
            bytes += socket.readAll();
    }
    bytes += socket.readAll();
    Answer a = parse(bytes);
    a.closed = socket.state() != QAbstractSocket::ConnectedState;
    return a;
}

inline QByteArray header(const Answer& a, const QByteArray& name)
{
    for (const QByteArray& line : a.head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

} // namespace RawHttp
