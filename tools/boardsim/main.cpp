// trellion-boardsim: runs the Trellion board simulator from a terminal, so that Strativa can be
// tried without a printer. Prints every byte as it comes; Ctrl+C stops it and removes the link.
//
//   trellion-boardsim --link PATH [--move-ms N] [--home-ms N] [--area-ms N] [--answer-ms N]
//                     [--fault SPEC]... [--log FILE]

#include "tools/boardsim/boardsimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <mutex>

namespace {

// Values left out on the command line keep these defaults. main passes all four times on, so they
// override the simulator's own shorter ones (50, 200 and 100 ms for move, home and area). The help
// text in parseOptions repeats the numbers, so change both together.
struct Options
{
    QString link;
    int moveMs = 300;
    int homeMs = 2000;
    int areaMs = 300;
    int answerMs = 0;
    QStringList faults;
    QString logFile;
};

bool parseOptions(const QCoreApplication& app, Options* o, QString* error)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Trellion board simulator: answers Strativa's serial protocol on a pseudo-terminal linked "
        "at PATH. Add PATH to \"additional_ports\" in settings.ini to let Strativa find it.\n"
        "\n"
        "It answers: CMD_SEND_ACK with ANS_RECV_ACK and CMD_SEND_MDL with ANS_RECV_MDL, after "
        "--answer-ms; "
        "CMD_ENABLE_MOTORBOARD, CMD_PRINT_START, CMD_PRINT_RESUME and CMD_PRINT_FINISHED with "
        "ANS_OK, after --answer-ms; every 150/75/37.5 um step (CMD_MTR_150U/S/D, _075U/S/D, "
        "_037U/S/D) with ANS_RECV_EOS when the movement ends, each movement taking --move-ms "
        "(300 ms by default) after the one before it; CMD_ALL_END_STOP with ANS_ALL_END_STOP "
        "after --home-ms (2000 ms); CMD_PRINT_AREA_* with ANS_OK --area-ms (300 ms) after "
        "homing.\n\n"
        "It does not answer: the LED levels and LEDs off, the jogs (CMD_MTR_ALL_*), the motor "
        "release, the projector and servo commands, CMD_PRINT_PAUSE."));
    p.addHelpOption();
    const QCommandLineOption link({"l", "link"}, "Where to link the board's device.", "PATH");
    const QCommandLineOption move("move-ms",
                                  "Time of one movement step, until its ANS_RECV_EOS (300).", "N");
    const QCommandLineOption home("home-ms", "Time to reach the end stops (2000).", "N");
    const QCommandLineOption area("area-ms", "Time to accept a print area (300).", "N");
    const QCommandLineOption answer("answer-ms", "Delay of the immediate answers (0).", "N");
    const QCommandLineOption fault(
        "fault",
        "A fault, repeatable: silent | noanswer:CMD | wrong:CMD=BYTE | split:CMD=HEX/GAPMS | "
        "late:CMD+MS | vanish:CMD | noise:BYTE/MS (CMD and BYTE as 0x.. or names like "
        "CMD_SEND_MDL).",
        "SPEC");
    const QCommandLineOption log("log", "Also write every byte to FILE.", "FILE");
    p.addOptions({link, move, home, area, answer, fault, log});
    p.process(app);
    o->link = p.value(link);
    if (o->link.isEmpty()) {
        *error = QStringLiteral("--link PATH is required");
        return false;
    }
    const std::pair<const QCommandLineOption*, int*> times[] = {
        {&move, &o->moveMs}, {&home, &o->homeMs}, {&area, &o->areaMs}, {&answer, &o->answerMs}};
    for (const auto& t : times) {
        if (!p.isSet(*t.first))
            continue;
        bool ok = false;
        *t.second = p.value(*t.first).toInt(&ok);
        if (!ok || *t.second < 0) {
            *error =
                QStringLiteral("--%1 needs a number of milliseconds").arg(t.first->names().last());
            return false;
        }
    }
    o->faults = p.values(fault);
    o->logFile = p.value(log);
    return true;
}

// Builds one output line without a line end. A received 0x0d at 1234 ms starts with "    1.234 s
// <- 0x0d". It runs on the simulator's thread, through the observer, and relies on the simulator's
// getters being callable from there.
QString describe(BoardSimulator& sim, BoardSimulator::Direction dir, quint8 byte, qint64 ms)
{
    const bool in = dir == BoardSimulator::Direction::Received;
    QString line = QStringLiteral("%1 s  %2 0x%3  %4")
                       .arg(ms / 1000.0, 9, 'f', 3)
                       .arg(in ? QStringLiteral("<-") : QStringLiteral("->"))
                       .arg(byte, 2, 16, QLatin1Char('0'))
                       .arg(BoardSimulator::byteName(dir, byte));
    // The state is read when the line is built, and only for answers. zPosition() counts tenths of
    // a micrometre, so 1500 prints as 150.0 um.
    if (!in)
        line += QStringLiteral("  (Z %1 um, LED %2)")
                    .arg(sim.zPosition() / 10.0, 0, 'f', 1)
                    .arg(sim.ledLevel());
    return line;
}

} // namespace

// Exit codes: 2 for a bad option or fault, 1 when the log or the link can't be set up, 0 after a
// stop by signal.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trellion-boardsim"));
    Options o;
    QString error;
    if (!parseOptions(app, &o, &error)) {
        std::fprintf(stderr, "trellion-boardsim: %s\n", qPrintable(error));
        return 2;
    }

    BoardSimulator sim;
    sim.setMoveMs(o.moveMs);
    sim.setHomeMs(o.homeMs);
    sim.setAreaMs(o.areaMs);
    sim.setAnswerDelayMs(o.answerMs);
    // Applied before start(), so the faults already hold for the first byte. They go in command
    // line order: a second fault for the same command replaces the first.
    for (const QString& f : o.faults) {
        if (!sim.applyFault(f, &error)) {
            std::fprintf(stderr, "trellion-boardsim: %s\n", qPrintable(error));
            return 2;
        }
    }
    QFile logFile(o.logFile);
    if (!o.logFile.isEmpty() && !logFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "trellion-boardsim: can't write %s: %s\n", qPrintable(o.logFile),
                     qPrintable(logFile.errorString()));
        return 1;
    }
    std::mutex outMutex;
    // Set before start() so that no byte goes unreported. Both outputs are flushed after each
    // line, which keeps them current when piped or followed live.
    sim.setObserver([&](BoardSimulator::Direction dir, quint8 byte, qint64 ms) {
        const QByteArray line = describe(sim, dir, byte, ms).toLocal8Bit() + '\n';
        std::lock_guard<std::mutex> lock(outMutex);
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        if (logFile.isOpen()) {
            logFile.write(line);
            logFile.flush();
        }
    });

    // The simulator's thread inherits this mask, so the signals reach sigwait below only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Must come before start(), since a thread takes its mask at creation. sigwait also needs the
    // signals blocked: with the default action, Ctrl+C would end the process before stop() could
    // remove the link. One that arrives during start() stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (!sim.start(o.link, &error)) {
        std::fprintf(stderr, "trellion-boardsim: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Trellion board on %s, linked at %s (move %d ms, home %d ms). Ctrl+C stops.\n",
                qPrintable(sim.slavePath()), qPrintable(o.link), o.moveMs, o.homeMs);
    std::fflush(stdout);
    int sig = 0;
    // The main thread sleeps here and no Qt event loop runs; all the work is done on the
    // simulator's thread.
    sigwait(&stopSignals, &sig);
    // Stops the thread while logFile and outMutex still exist. The observer refers to both, and
    // being declared after sim they are destroyed before it.
    sim.stop();
    std::printf("stopped, %s removed\n", qPrintable(o.link));
    return 0;
}
