#pragma once
// One event of a print run, as its followers see it: the terminal and JSON output of
// strativa-cli print, and any other watcher of a run. Plain value; the run (PrintSession) and the
// command's connection steps make them in the GUI thread.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

struct PrintEvent
{
    enum class Kind
    {
        Connected,    // the board answered the handshake (text: its port)
        Calibrated,   // the board accepted the print area (text: the area's name)
        Started,      // the print's start byte is about to go (layers set)
        LayerStarted, // a layer's image is shown (layer, height, times)
        ExposureDone, // its fourth quarter ended
        Paused,       // text: why, when the print paused itself
        Resumed,
        Finished, // text: the end words of the log
        Aborted,
        Error // text: the reason (an exchange failed, the run refused, the board lost)
    };

    Kind kind = Kind::Error;
    int layer = 0;  // 0: the base (or none yet)
    int layers = 0; // 0: not known yet
    bool heightKnown = false;
    int zTenthsUm = 0;     // carriage height from the end stops, tenths of a µm
    qint64 elapsedMs = -1; // since the print started; -1 before
    qint64 remainingMs = -1;
    bool lit = false; // the projector shows an image
    QString text;
    QDateTime at = QDateTime::currentDateTime();

    // "connected", "calibrated", "started", "layer", "exposed", "paused", "resumed", "finished",
    // "aborted", "error".
    static QString kindName(Kind kind);
    // The clock time the print is expected to end at: at + remainingMs (invalid without one).
    QDateTime expectedFinish() const;
    // {"event": kindName, "time": ISO 8601 local, ...} with the fields the kind has: layer and
    // layers, z_mm (null when not known), elapsed_ms, remaining_ms and expected_finish, projector
    // ("lit"/"dark") for an end, message.
    QJsonObject toJson() const;
    // One line for a person: "layer 2 of 4, Z 0.30 mm, elapsed 00:00:05, remaining 00:00:12,
    // finish at 10:42:17".
    QString toText() const;
};
