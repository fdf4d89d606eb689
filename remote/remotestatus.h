#pragma once
// The snapshot of a print that the remote page shows: plain values, filled by whoever runs the
// print (the main window, the command line's print) in its own thread and handed to
// RemoteServer::publish, which keeps a copy for the server's thread.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct RemoteStatus
{
    QString state;   // the run's state in words: "printing layer 3 of 10", "paused", "idle"
    QString package; // the layer package's base name; empty without one
    int layer = 0;   // the frame on the projector (0 before the first)
    int layers = 0;
    QString height;          // "Z 1.95 mm", "Z unknown"
    qint64 elapsedMs = -1;   // since the print started; -1 when no print runs
    qint64 remainingMs = -1; // -1 when unknown
    QDateTime finish;        // the expected end (local time); invalid when unknown
    QStringList log;         // the last lines of printing.log, oldest first
    // What the run's state offers now (the window's own buttons follow the same table).
    bool canPause = false;
    bool canResume = false;
    bool canAbort = false;
};

// Lines of printing.log the snapshot carries at most.
constexpr int REMOTE_LOG_LINES = 12;

// The snapshot as one compact JSON object (UTF-8), the form of /api/status and of each event:
// {"state", "package", "layer", "layers", "height", "elapsedMs", "remainingMs", "finish" (ISO
// 8601 with offset, or ""), "log": [...], "canPause", "canResume", "canAbort", "control"}.
// The three abilities are false when control is not allowed.
QByteArray remoteStatusJson(const RemoteStatus& status, bool controlAllowed);
