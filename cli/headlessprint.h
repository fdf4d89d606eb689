#pragma once
// strativa-cli print with a board and a screen: the window's steps without the window. The
// package's images are checked and the projector screen found before anything is sent; then the
// board is found (or --port), connected and sent to its end stops, the print area applied to the
// projector and sent (Auto Calibration) until the board accepts it, and the print runs through
// the same PrintSession, PrintThread and Projector as the window's. A stop signal aborts it as
// Abort answered Yes does. GUI thread, under a QApplication.
//
// The print keeps the window's journal (printing/printjournal.h) while it runs. A resume (the
// journal given) connects the board through PrintResume::prepareBoard (end stops, the journaled
// print area), asks for the vat check instead of the start question, and has the loop replay the
// steps already made with the light off before it goes on.

#include "cli/printjob.h"
#include "cli/printoutput.h"
#include "printer/serialportmasterthread.h"
#include "printing/printjournal.h"
#include "printing/printmodel.h"
#include "printing/printthread.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class KeepAlive;
class PrintSession;
class Printer;
class Projector;

namespace Cli {

class PrintServe;

// The journal of the print running now ("" while none), for a signal handler: a second stop
// signal ends the program at once, and that abort too is the user's, which leaves no journal.
const char* runningJournalPath();

class HeadlessPrint : public QObject
{
public:
    // `resumed`: the journal of the interrupted print this run resumes (copied); nullptr for a
    // new print.
    HeadlessPrint(const PrintOptions& options, const PrintJob& job, PrintOutput& output,
                  const PrintJournal* resumed = nullptr);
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
    // The resume's connection: PrintResume::prepareBoard, the journaled calibration on the
    // projector.
    bool prepareResume(const QString& port, QString& error);
    // 0 when the print may start (--yes, or y answered on the terminal); else the exit code:
    // 1 declined, 2 no terminal to ask on; `refusal` is said then, with what --yes does.
    int confirm(const QString& question, const QString& refusal, const QString& yesDoes) const;
    int confirmStart() const;
    int confirmVat() const;
    // The journal from the start of this print (or the resumed one's) and its keeper on the
    // loop; the note for the log when none can be kept.
    QString startJournal();
    // After the loop's end: the journal removed unless the print stopped itself.
    void endJournal();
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
    QString m_fault;          // why the print paused itself (it is aborted)
    bool m_selfAbort = false; // aborted for the fault, not by a stop signal or the page
    PrintJournal m_journal;   // written in the loop's thread while it prints
    bool m_resuming = false;
    std::atomic<bool> m_journalFailed{false}; // a write failed (said once)
};

} // namespace Cli
