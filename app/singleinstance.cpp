#include "app/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

// A request is one line of UTF-8 (the model path); so is the answer. A request longer than this
// is not a path and is dropped with its connection.
static const qint64 MAX_LINE_BYTES = 64 * 1024;

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

QString SingleInstance::socketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QDir::temp().filePath(
            QStringLiteral("strativa-%1.socket")
                .arg(qEnvironmentVariable("USER", QStringLiteral("user"))));
    return QDir(folder).filePath(QStringLiteral("strativa.socket"));
}

SingleInstance::HandOver SingleInstance::handOver(const QString& modelPath, QString* reason,
                                                  int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return HandOver::NoneRunning;
    socket.write(modelPath.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return HandOver::NoneRunning;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            // Listening but not answering (busy in a long step): say so rather than start a
            // second window beside it.
            if (reason)
                *reason = tr("The running Strativa window does not answer.");
            return HandOver::Refused;
        }
    }
    const QString answer = QString::fromUtf8(socket.readLine()).trimmed();
    socket.disconnectFromServer();
    if (answer.isEmpty())
        return HandOver::Taken;
    if (reason)
        *reason = answer;
    return HandOver::Refused;
}

bool SingleInstance::listen(const Handler& handler, QString* error)
{
    m_handler = handler;
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    }
    const QString path = socketPath();
    if (m_server->listen(path))
        return true;
    // A socket file that no one answers on is left from a program that ended without closing.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (!probe.waitForConnected(200)) {
        QLocalServer::removeServer(path);
        if (m_server->listen(path))
            return true;
    }
    if (error)
        *error = m_server->errorString();
    return false;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { onReadable(socket); });
        onReadable(socket); // the line may already be here
    }
}

void SingleInstance::onReadable(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MAX_LINE_BYTES)
            socket->abort();
        return;
    }
    const QString path = QString::fromUtf8(socket->readLine()).trimmed();
    const QString refusal = m_handler ? m_handler(path) : QString();
    QString line = refusal;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    socket->write(line.toUtf8() + '\n');
    socket->flush();
    socket->disconnectFromServer();
}
