#include "cli/cmd_print.h"

#include "cli/headlessprint.h"
#include "cli/printjob.h"
#include "cli/printoutput.h"
#include "cli/resumejob.h"
#include "printing/printjournal.h"
#include "printing/printruncontrol.h"

#include <QApplication>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#ifdef STRATIVA_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace Cli {

namespace {

// The signals that abort a print like Abort answered Yes: Ctrl-C, kill's default, the terminal
// closed. The handler only hands the signal to the event loop through a socket pair; a second
// one while the first is handled ends the program at once (the running print's journal removed:
// the abort is the user's).
const int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_stopping = 0;

extern "C" void onStopSignal(int signal)
{
    if (g_stopping) {
        const char* journal = runningJournalPath();
        if (journal[0] != '\0')
            unlink(journal);
        _exit(128 + signal);
    }
    g_stopping = signal;
    const char byte = char(signal);
    const int saved = errno;
    (void)!write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// Installs the handler while it lives and turns each signal into a call of `stop` in the GUI
// thread.
class StopSignals
{
public:
    explicit StopSignals(HeadlessPrint& print)
    {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [&print]() {
            char byte = 0;
            if (read(g_signalPipe[0], &byte, 1) == 1)
                print.stop(int(byte));
        });
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask); // no SA_RESTART: the start question is interrupted
        for (size_t i = 0; i < std::size(STOP_SIGNALS); ++i)
            sigaction(STOP_SIGNALS[i], &action, &m_previous[i]);
    }
    ~StopSignals()
    {
        for (size_t i = 0; i < std::size(STOP_SIGNALS); ++i)
            sigaction(STOP_SIGNALS[i], &m_previous[i], nullptr);
        m_notifier.reset();
        for (int& fd : g_signalPipe) {
            if (fd >= 0)
                close(fd);
            fd = -1;
        }
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous[std::size(STOP_SIGNALS)] = {};
};

int printEstimate(const PrintOptions& options, const PrintJob& job, PrintOutput& output)
{
    const qint64 ms = PrintEstimate::totalMs(estimateJob(job), estimateBoard(options.port));
    QJsonObject o;
    o.insert(QStringLiteral("event"), QStringLiteral("estimate"));
    o.insert(QStringLiteral("layers"), job.frames);
    o.insert(QStringLiteral("base"), job.addBase);
    o.insert(QStringLiteral("print_area"), job.area);
    o.insert(QStringLiteral("exposure_ms"), job.exposureMs);
    o.insert(QStringLiteral("estimated_ms"), ms);
    o.insert(QStringLiteral("volume_ml"),
             job.volumeMl >= 0 ? QJsonValue(job.volumeMl) : QJsonValue(QJsonValue::Null));
    QString text = QStringLiteral("Estimated print time: %1 (%2 layers%3, exposure %4 ms)\n")
                       .arg(PrintRunControl::formatTime(ms))
                       .arg(job.frames)
                       .arg(job.addBase ? QStringLiteral(" and a base") : QString())
                       .arg(job.exposureMs);
    text += job.volumeMl >= 0 ? QStringLiteral("Resin: %1 ml").arg(job.volumeMl, 0, 'f', 2)
                              : QStringLiteral("Resin: not recorded in the package");
    output.print(o, text);
    return 0;
}

// Whether the X server of DISPLAY answers: without one the platform plugin would end the
// program (abort) instead of letting it say why.
bool displayReachable()
{
#ifdef STRATIVA_HAVE_X11
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
#endif
    return true;
}

// The journal's question, said before the board is touched.
void announceResume(const PrintJournal& journal, PrintOutput& output)
{
    QJsonObject o;
    o.insert(QStringLiteral("event"), QStringLiteral("journal"));
    o.insert(QStringLiteral("question"), journal.question());
    o.insert(QStringLiteral("phase"), PrintJournal::phaseName(journal.phase));
    o.insert(QStringLiteral("layer"), std::min(journal.resumeFrame(), journal.totalFrames));
    o.insert(QStringLiteral("layers"), journal.totalFrames);
    o.insert(QStringLiteral("only_lift_out"), journal.onlyLiftOutLeft());
    output.print(o, journal.question());
}

// The job of the run: a new print's from the options (refused while a journal exists, except
// for an estimate), or the interrupted print's from its journal.
bool prepareJob(const PrintOptions& options, PrintJob& job, PrintJournal& journal,
                PrintOutput& output)
{
    QString error;
    if (options.resume) {
        if (!prepareResumeJob(options, journal, job, error)) {
            output.fail(error);
            return false;
        }
        announceResume(journal, output);
        return true;
    }
    if (!options.estimate && !(error = journalRefusal()).isEmpty()) {
        output.fail(error);
        return false;
    }
    if (!preparePrintJob(options, job, error)) {
        output.fail(error);
        return false;
    }
    return true;
}

QApplication* createPrintApplication(int& argc, char** argv)
{
    // The projector is a window on an X server's screen; a platform chosen by QT_QPA_PLATFORM is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return new QApplication(argc, argv);
}

} // namespace

int runPrint(int argc, char** argv)
{
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    PrintOptions options;
    const QString wrong = parsePrintArguments(args, options);
    if (options.help) {
        std::fputs(PRINT_USAGE, stdout);
        return 0;
    }
    if (!wrong.isEmpty()) {
        std::fprintf(stderr, "strativa-cli print: %s\n\n%s", qPrintable(wrong), PRINT_USAGE);
        return 2;
    }
    PrintOutput output(options.json);
    QString settingsError;
    const bool settingsRead = loadPrintSettings(settingsError);
    if (options.discard)
        return discardJournal(output);
    if (!settingsRead) {
        output.fail(settingsError);
        return 1;
    }
    PrintJob job;
    PrintJournal journal;
    if (!prepareJob(options, job, journal, output))
        return 1;
    if (options.estimate)
        return printEstimate(options, job, output);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        (qEnvironmentVariableIsEmpty("DISPLAY") || !displayReachable())) {
        output.fail(QStringLiteral("no display: the projector window needs an X server (DISPLAY "
                                   "\"%1\" cannot be opened)")
                        .arg(qEnvironmentVariable("DISPLAY")));
        return 1;
    }
    // A reader of the progress that goes away (a pipe into head) must not end the print
    // half-way with the light and the motors as they are: the writes then fail unseen.
    std::signal(SIGPIPE, SIG_IGN);
    const std::unique_ptr<QApplication> app(createPrintApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("strativa-cli"));
    int code = 1;
    {
        HeadlessPrint print(options, job, output, options.resume ? &journal : nullptr);
        StopSignals stopSignals(print);
        code = print.run();
    }
    return code;
}

} // namespace Cli
