#include "remote/remoteserver.h"

#include "remote/remoteserver_impl.h"
#include "remote/remotetoken.h"

#include <QFile>
#include <QMutexLocker>

#include <netinet/in.h>

#include <cstring>

static void initRemoteResources()
{
    Q_INIT_RESOURCE(remote);
}

namespace {

QByteArray resource(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// ---- the owner's side

RemoteServer::RemoteServer(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    initRemoteResources();
    d->q = this;
    d->statusJson = remoteStatusJson(d->status, false);
}

RemoteServer::~RemoteServer()
{
    stop();
}

bool RemoteServer::start(const Config& config, QString* error)
{
    stop();
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!RemoteToken::isUsable(config.token))
        return fail(QStringLiteral("no usable token"));
    d->config = config;
    d->page = resource(QStringLiteral(":/remote/index.html"));
    d->script = resource(QStringLiteral(":/remote/page.js"));
    d->style = resource(QStringLiteral(":/remote/page.css"));
    {
        QMutexLocker locker(&d->lock);
        d->statusJson = remoteStatusJson(d->status, config.controlAllowed);
        ++d->version;
    }
    d->stopping = false;

    sockaddr_in v4{};
    sockaddr_in6 v6{};
    sockaddr* address = nullptr;
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    if (config.address.protocol() == QAbstractSocket::IPv4Protocol) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(config.port);
        v4.sin_addr.s_addr = htonl(config.address.toIPv4Address());
        address = reinterpret_cast<sockaddr*>(&v4);
    } else if (config.address.protocol() == QAbstractSocket::IPv6Protocol) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(config.port);
        const Q_IPV6ADDR a = config.address.toIPv6Address();
        std::memcpy(&v6.sin6_addr, &a, sizeof(a));
        address = reinterpret_cast<sockaddr*>(&v6);
        flags |= MHD_USE_IPv6;
    } else {
        return fail(QStringLiteral("not an IP address: %1").arg(config.address.toString()));
    }
    d->daemon = MHD_start_daemon(
        flags, config.port, nullptr, nullptr, &Impl::onRequest, d.get(), MHD_OPTION_SOCK_ADDR,
        address, MHD_OPTION_CONNECTION_LIMIT, MAX_CONNECTIONS, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        MAX_CONNECTIONS_PER_HOST, MHD_OPTION_CONNECTION_MEMORY_LIMIT, size_t(MAX_REQUEST_HEAD),
        MHD_OPTION_CONNECTION_TIMEOUT, IDLE_TIMEOUT_S, MHD_OPTION_NOTIFY_COMPLETED,
        &Impl::onCompleted, d.get(), MHD_OPTION_END);
    if (!d->daemon)
        return fail(QStringLiteral("cannot listen on %1 port %2 (%3)")
                        .arg(config.address.toString())
                        .arg(config.port)
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return true;
}

void RemoteServer::stop()
{
    if (!d->daemon)
        return;
    {
        // The library must not be stopped with connections suspended: every stream is resumed
        // and ends at its next read.
        QMutexLocker locker(&d->lock);
        d->stopping = true;
        d->resumeStreams(false);
    }
    MHD_stop_daemon(d->daemon);
    d->daemon = nullptr;
}

bool RemoteServer::isRunning() const
{
    return d->daemon != nullptr;
}

quint16 RemoteServer::port() const
{
    if (!d->daemon)
        return 0;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(d->daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : 0;
}

void RemoteServer::publish(const RemoteStatus& status)
{
    const QByteArray json = remoteStatusJson(status, d->config.controlAllowed);
    QMutexLocker locker(&d->lock);
    d->status = status;
    if (json != d->statusJson) {
        d->statusJson = json;
        ++d->version;
        d->resumeStreams(false);
    } else {
        d->resumeStreams(true);
    }
}

void RemoteServer::setLayer(const RemoteLayerImage::Source& layer)
{
    QMutexLocker locker(&d->lock);
    d->layer = layer;
}

void RemoteServer::setThumbnail(const QString& pngFile)
{
    QMutexLocker locker(&d->lock);
    d->thumbnailFile = pngFile;
}

QString RemoteServer::link(const QHostAddress& address, quint16 port, const QByteArray& token)
{
    QString host = address.toString();
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://%1:%2/?token=%3")
        .arg(host)
        .arg(port)
        .arg(QString::fromLatin1(token));
}
