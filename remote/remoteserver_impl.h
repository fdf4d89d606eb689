#pragma once
// RemoteServer's shared state, between the owner's side (remoteserver.cpp: start, stop, publish)
// and the server's thread (remoteserver_requests.cpp: the HTTP library's callbacks, the routes'
// answers and the event streams). Included by those two files only.

#include "remote/remoteroutes.h"
#include "remote/remoteserver.h"

#include <QMutex>

#include <microhttpd.h>

#include <atomic>
#include <vector>

struct RemoteServer::Impl
{
    struct EventStream;
    RemoteServer* q = nullptr;
    MHD_Daemon* daemon = nullptr;
    Config config;
    QByteArray page, script, style; // from the resources, read at start

    QMutex lock; // guards everything below, and the streams' suspended/pingDue
    std::atomic<bool> stopping{false};
    RemoteStatus status;
    QByteArray statusJson;
    quint64 version = 1;
    RemoteLayerImage::Source layer;
    QString thumbnailFile;
    std::vector<EventStream*> streams;

    // The server's thread only.
    RemoteLayerImage layerImage;
    QString thumbnailReadFrom;
    QByteArray thumbnailPng;

    static MHD_Result onRequest(void* cls, MHD_Connection* c, const char* url, const char* method,
                                const char* version, const char* upload, size_t* uploadSize,
                                void** requestState);
    static void onCompleted(void* cls, MHD_Connection* c, void** requestState,
                            MHD_RequestTerminationCode code);
    static ssize_t readEvents(void* cls, uint64_t pos, char* buf, size_t max);
    static void freeStream(void* cls);

    MHD_Result answer(MHD_Connection* c, const QByteArray& path, const QByteArray& method);
    bool authorized(MHD_Connection* c) const;
    MHD_Result control(MHD_Connection* c, RemoteRoutes::Route route);
    MHD_Result events(MHD_Connection* c);
    QByteArray thumbnail();
    QByteArray currentLayerPng();
    void resumeStreams(bool onlyStale);
};

// One open event stream; owned by its response (freed by the library's free callback).
struct RemoteServer::Impl::EventStream
{
    Impl* server = nullptr;
    MHD_Connection* connection = nullptr;
    quint64 seen = 0;   // the snapshot version last sent
    QByteArray pending; // what is still to be written of the last event
    int offset = 0;
    bool suspended = false; // under the server's lock
    bool pingDue = false;
    qint64 lastSentMs = 0;
};
