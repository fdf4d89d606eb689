#pragma once
// strativa-cli print with a board and a screen: the window's steps without the window. The
// package's images are checked and the projector screen found before anything is sent; then the
// board is found (or --port), connected and sent to its end stops, the print area applied to the
// projector and sent (Auto Calibration) until the board accepts it, and the print runs through
// the same PrintSession, PrintThread and Projector as the window's. A stop signal aborts it as
// Abort answered Yes does. GUI thread, under a QApplication.

#include "cli/printjob.h"
#include "cli/printoutput.h"
#include "printer/serialportmasterthread.h"
#include "printing/printmodel.h"
#include "printing/printthread.h"

#include <QObject>

#include <functional>
#include <memory>

class KeepAlive;
class PrintSession;
class Printer;
class Projector;

namespace Cli {

class PrintServe;

class HeadlessPrint : public QObject
{
public:
    HeadlessPrint(const PrintOptions& options, const PrintJob& job, PrintOutput& output);
    ~HeadlessPrint() override;

    // The whole run; the process exit code (0 finished, 1 failed or refused, 128 + the signal
    // that stopped it).
    int run();
    // A stop signal arrived (GUI thread): the print is aborted, or the steps before it end.
    void stop(int signal);

private:
    bool loadImages(QString& error);
    bool placeProjector(QString& error);
    bool findPort(QString& port, QString& error);
    bool connectBoard(const QString& port, QString& error);
    bool calibrate(QString& error);
    // 0 when the print may start (--yes, or y answered on the terminal); else the exit code:
    // 1 declined, 2 no terminal to ask on.
    int confirm() const;
    int print();
    // Processes events until done() or a stop signal or the time-out (ms, -1 none); done().
    bool waitFor(const std::function<bool()>& done, int timeoutMs);
    // As the window's quit: the projector's hide byte awaited, the port closed.
    void releaseBoard();
    int stopCode() const { return 128 + m_stopSignal; }

    enum class End
    {
        None,
        Finished,
        Aborted
    };

    const PrintOptions& m_options;
    const PrintJob& m_job;
    PrintOutput& m_output;
    SerialPortMasterThread m_serial;
    Printer* m_printer = nullptr; // owned; deleted after the loop's thread has ended
    std::unique_ptr<Projector> m_projector;
    PrintModel m_model;
    PrintThread m_thread;
    std::unique_ptr<PrintSession> m_session; // goes before the loop it follows
    std::unique_ptr<PrintServe> m_serve;     // --serve; goes before the session it follows
    KeepAlive* m_keepAlive;                  // child
    int m_stopSignal = 0;
    End m_end = End::None;
    QString m_fault; // why the print paused itself (it is aborted)
};

} // namespace Cli
