#pragma once
// One print run around the print loop, for the window and strativa-cli alike: the start checks,
// the printing.log block (configuration, start, pauses, lifts, failed exchanges, the end or the
// abort), the start sequence (servo byte, the loop started with the projector dark), pause,
// resume and abort, and the run's events for whoever follows it (the page, the terminal, a JSON
// stream). The widgets, timers and boxes stay with the caller.
//
// Threads: GUI thread. The loop's signals from its worker arrive here queued.

#include "printing/printestimate.h"
#include "printing/printevent.h"
#include "printing/printruncontrol.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

class Logger;
class PrintModel;
class PrintThread;
class Printer;
class Projector;

class PrintSession : public QObject
{
    Q_OBJECT
public:
    struct Start
    {
        PrintRunControl::LogConfiguration configuration;
        QString imageFolder; // the package's image folder and base name (the log's texts)
        QString imageBaseName;
        int frames = 0;
        float layerThicknessUm = 0.0f;
        QStringList modelEntries;   // the model page's entries when a model is loaded
        bool stopServo = false;     // CMD_PRJ_STOP_SERVO, else CMD_PRJ_RESTART_SERVO
        PrintEstimate::Board board; // the port's measured movement times for the estimate
        // A resumed print: these open its log block in place of the configuration entries.
        QStringList resumeEntries;
    };

    // Nothing owned. Makes the loop's connections to its own GUI-thread slots (the frame change
    // and the blanking run inside the loop's blocking calls) and follows its signals.
    PrintSession(PrintThread* thread, PrintModel* model, Projector* projector,
                 QObject* parent = nullptr);

    // Not owned; also handed to the loop. nullptr while there is none.
    void setPrinter(Printer* printer);
    Printer* printer() const { return m_printer; }

    // The checks of a print start in their order (the package named, the printer ready, the
    // projector screen there, the print area accepted, the exposure table valid).
    PrintRunControl::StartRefusal startRefusal(bool packageFileExists, bool projectorScreen,
                                               bool tableValid) const;
    // The printer is ready and its print area accepted (checked again after events ran).
    bool printerReadyToPrint() const;

    // The model is configured and its images checked. Opens the log block and writes its
    // entries, sends the servo byte, loads the current image dark and starts the loop. False
    // when printing.log could not be opened (why in logError()); the print runs all the same.
    bool start(const Start& start);
    QString logError() const;
    // The current print's log (a closed placeholder before the first print); replaced by every
    // start(), owned by the session.
    Logger* logger() const { return m_logger; }

    // The window's Pause and Resume, with their log entries.
    void pause();
    bool resume(QString* why = nullptr);
    // Abort answered Yes: a print not paused yet is paused (light off, pause byte), then the
    // loop's abort (it stops at its next step, the motor release, the board's time, the end
    // byte). Returns when done; sgnAborted has been emitted.
    void abort();
    // Extract / Reposition asked (the loop carries them out) and ended: their log entries.
    void noteLiftStarted(bool out);
    void noteLiftEnded(bool out, bool complete);

    bool isRunning() const;
    qint64 elapsedMs() const; // since start(); -1 before
    // "Z 1.95 mm" (the printer's acknowledged height) or "Z unknown".
    QString heightWords() const;
    // An event of this run now (height, layer, times filled in).
    PrintEvent makeEvent(PrintEvent::Kind kind, const QString& text = QString()) const;
    // printing.log's entry when the loop, after a board loss, has brought the board back to its
    // end stops and replays up to `frame` of `frames`.
    static QString replayStartEntry(int frame, int frames);
    // Hands an event of the caller's own steps (connection, calibration) to the followers.
    void announce(const PrintEvent& e) { emit printEvent(e); }

signals:
    void printEvent(const PrintEvent& event);
    // After the end's log entries: the loop's thread has returned, the model is reset and the
    // projector dark.
    void sgnFinished();
    void sgnAborted(); // after the abort's log entry
    // The loop paused itself (logged): a step not reported ended or the board lost.
    void sgnFaultPaused(const QString& why);
    // Every entry written to printing.log from start() on, as written (for the remote page).
    void sgnLogWritten(const QString& line);

private:
    void onFrameShown();
    void onQuarterEnded(int quarter);
    void onExchangeFailed(const QString& entry);
    void onFaultPaused(const QString& why);
    void onLoopFinished();
    void onLoopAborted();
    void writeLog(const QString& entry);

    PrintThread* m_thread;
    PrintModel* m_model;
    Projector* m_projector;
    Printer* m_printer = nullptr;
    Logger* m_logger;      // child; a closed placeholder until a print
    QElapsedTimer m_clock; // started at start()
    int m_lastLayer = 0;   // the frame shown last (the loop resets the model on an abort)
};
