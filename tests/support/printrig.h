#pragma once
// A complete print set-up for the print loop tests and the benchmark: the board simulator on a
// pseudo-terminal, the serial thread, a connected Printer, the projector window, a print model
// with a small SVG job and the print thread connected as the main window connects it. It records
// when the projector's image is shown and hidden and when each exposure quarter ends, on the
// simulator's clock, so they can be compared with the times of the bytes the board received.

#include "printer/serialportmasterthread.h"
#include "printing/printmodel.h"
#include "printing/printthread.h"
#include "projector/projector.h"
#include "tools/boardsim/boardsimulator.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QTemporaryDir>
#include <QVector>

#include <atomic>
#include <memory>

class Printer;

class PrintRig : public QObject
{
    Q_OBJECT
public:
    struct Event
    {
        qint64 ms; // simulator clock
        qint64 ns; // the rig's own clock, for jitter figures
        int value; // visibility: 1 shown, 0 hidden; quarter: k
        int frame; // the model's current frame at that moment
    };
    struct Job
    {
        int frames = 3;
        int exposureMs = 400; // the shortest at which every LED level must reach the board
        int preMs = 50;
        int postMs = 50;
        bool upAndDown = false;
        bool addBase = false;
        float layerThickness = 150.0f; // µm
        PrintModel::FramesTimeMap times;
    };

    PrintRig();
    ~PrintRig() override;

    // Starts the simulator and connects the printer (the handshake takes about 1.5 s).
    bool start(QString* error);
    // Connects the printer, the projector and the print thread to a board at linkPath (one this
    // rig did not start, as in a second process); the rig's own simulator stays stopped.
    bool attach(const QString& linkPath, QString* error);
    // The rig's temporary folder (the job's images).
    QString folder() const { return dir.path(); }
    // Configures the model with an SVG job of job.frames layers and clears all records.
    void configure(const Job& job);
    // initThread() and start(); returns at once.
    void startPrint();
    // Waits, processing events, until the print has finished or was aborted and the worker has
    // returned.
    bool waitForEnd(int timeoutMs);

    // Expected bytes of a whole print without pause or abort.
    static QByteArray expectedBytes(const Job& job);
    static QByteArray stepCommand(float layerThickness, bool upAndDown);
    static int liftOutSteps(const Job& job);

    QVector<Event> visibility() const;
    QVector<Event> quarters() const;
    // When the light switch had been carried out (the GUI-thread call returned, the window
    // painted): 1 light on after a frame change, 0 light off.
    QVector<Event> switches() const;
    // The shows (value 1) of the projector that fell while the simulator's carriage was moving.
    QVector<Event> shownWhileMoving() const;
    qint64 nowMs() const { return sim.elapsedMs(); }
    qint64 nowNs() const { return clock.nsecsElapsed(); }

    BoardSimulator sim;
    // The plain simulator answers no LED byte; while this is set the rig answers each with
    // ANS_RECV_LED, as some boards do.
    std::atomic<bool> acknowledgeLeds{false};
    SerialPortMasterThread serial;
    Printer* printer = nullptr; // child of the rig
    std::unique_ptr<Projector> projector;
    PrintModel model;
    PrintThread thread;

signals:
    // Every byte the board received, from the simulator's thread (queued to receivers elsewhere).
    void received(quint8 byte, qint64 ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void record(QVector<Event>& list, int value);

    QTemporaryDir dir;
    QElapsedTimer clock;
    mutable QMutex lock;
    QVector<Event> shownHidden;
    QVector<Event> quarterEnds;
    QVector<Event> switchesDone;
    int ended = 0;
};
