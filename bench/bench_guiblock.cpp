// The longest the GUI thread goes without serving its events during each operation on the
// printer, against the board simulator at 300 ms and 1 s per step: a 5 ms timer on the GUI thread
// records the longest gap between two of its ticks (minus its own 5 ms) while the operation runs.
// Connect is the handshake (reopen and 1.5 s settle included), scan a probe of one port, pause
// and abort the window's calls, Extract and Reposition from the request to the end of the lift.
#include "printer/printer.h"
#include "tests/support/printrig.h"
#include "tests/support/printspeed.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int TICK_MS = 5;

// Runs `operation`, then processes events until `done` holds; returns the longest gap (ms).
qint64 longestGap(
    const std::function<void()>& operation, const std::function<bool()>& done = [] { return true; })
{
    QElapsedTimer gap;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    tick.start(TICK_MS);
    gap.start();
    operation();
    longest = std::max(longest, gap.elapsed());
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    tick.stop();
    return std::max<qint64>(0, longest - TICK_MS);
}

void report(int moveMs, const char* what, qint64 ms)
{
    std::printf("%5d ms/step  %-12s GUI thread held at most %4lld ms\n", moveMs, what,
                static_cast<long long>(ms));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(gui);
    Q_INIT_RESOURCE(db);
    for (int moveMs : {300, 1000}) {
        PrintRig rig;
        PrintSpeed::realistic(moveMs).apply(rig.sim);
        QString error;
        bool started = false;
        report(moveMs, "connect", longestGap([&] { started = rig.start(&error); }));
        if (!started) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        PrintSpeed::realistic(moveMs).apply(rig.sim);
        report(moveMs, "scan",
               longestGap([&] { Printer::scanForPrinters(&rig.serial, {rig.sim.linkPath()}); }));
        PrintRig::Job job;
        job.frames = 1;
        rig.configure(job);
        const int start = rig.printer->height();
        rig.startPrint();
        report(moveMs, "pause", longestGap([&] { rig.thread.pausePrinting(); }));
        QElapsedTimer wait;
        wait.start();
        while (rig.printer->height() - start < 13 * 1500 && wait.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        int liftsEnded = 0;
        QObject::connect(&rig.thread, &PrintThread::sgnLiftEnded, [&] { ++liftsEnded; });
        report(moveMs, "Extract",
               longestGap([&] { rig.thread.requestLift(true); }, [&] { return liftsEnded >= 1; }));
        report(moveMs, "Reposition",
               longestGap([&] { rig.thread.requestLift(false); }, [&] { return liftsEnded >= 2; }));
        rig.thread.requestLift(true);
        while (rig.thread.liftState() != PrintThread::LiftState::LiftingOut)
            QCoreApplication::processEvents();
        const qint64 t = wait.elapsed(); // abort 1.5 s into an Extract
        while (wait.elapsed() - t < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        report(moveMs, "abort",
               longestGap([&] { rig.thread.abortPrinting(); },
                          [&] { return !rig.thread.isRunning(); }));
    }
    return 0;
}
