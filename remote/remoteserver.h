#pragma once
// The remote page's HTTP server (libmicrohttpd): the page, its script and style from the
// program's resources, the status as JSON and as a stream of Server-Sent Events, the package's
// thumbnail and the current layer image, and, when control is allowed, POST routes that ask the
// owner to pause, resume or abort. Every request must carry the token (Authorization: Bearer,
// or the cookie set when the link with ?token= was opened); any other request gets 401 and
// nothing else. The routes are fixed (remote/remoteroutes.h): no path of a request reaches the
// file system.
//
// Threads: the object lives in its owner's thread (the main window's, or the command line's);
// the HTTP library answers in a thread of its own, so that serving never waits on the GUI thread
// or the print loop. publish, setLayer and setThumbnail copy their values under a lock. The
// control requests reach the owner as the signals below, queued into the object's thread, so
// the owner's own pause/resume/abort code runs there.

#include "remote/remotelayerimage.h"
#include "remote/remotestatus.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

class RemoteServer : public QObject
{
    Q_OBJECT
public:
    static constexpr unsigned MAX_CONNECTIONS = 1000;         // open at once; more are refused
    static constexpr unsigned MAX_CONNECTIONS_PER_HOST = 600; // so one client leaves room
    static constexpr unsigned MAX_REQUEST_HEAD = 32 * 1024;   // bytes: request line and headers
    static constexpr unsigned MAX_BODY = 1024;     // bytes; a longer body drops the connection
    static constexpr unsigned IDLE_TIMEOUT_S = 30; // an idle connection is closed
    static constexpr int PING_MS = 15000;          // an event stream without news gets a comment

    struct Config
    {
        QHostAddress address = QHostAddress(QHostAddress::LocalHost);
        quint16 port = 0; // 0: any free port (see port())
        QByteArray token;
        bool controlAllowed = false;
    };

    explicit RemoteServer(QObject* parent = nullptr);
    ~RemoteServer() override; // stops the server

    // Starts listening; false with why in *error (address in use, no usable token, ...). A
    // running server is stopped first.
    bool start(const Config& config, QString* error = nullptr);
    void stop();
    bool isRunning() const;
    quint16 port() const; // the port listened on; 0 when not running

    // The owner's thread: the snapshot every new request and event stream sees.
    void publish(const RemoteStatus& status);
    void setLayer(const RemoteLayerImage::Source& layer);
    // The package's thumbnail (a PNG file of the package, not a path from a request); empty for
    // none.
    void setThumbnail(const QString& pngFile);

    // "http://ADDRESS:PORT/?token=TOKEN" (IPv6 addresses in brackets).
    static QString link(const QHostAddress& address, quint16 port, const QByteArray& token);

signals:
    void sgnPauseRequested();
    void sgnResumeRequested();
    void sgnAbortRequested();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
