#pragma once
// Runs a command-line program to its end and keeps its exit code and what it printed (the CLI
// tests). A program still running after the time-out is killed and reported with code -1. Also
// the print tests' program folder and arguments.

#include "printer/printtimings.h"
#include "tests/support/printspeed.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace TestSupport {

struct CliRun
{
    int code = -1; // -1: did not end in time or crashed
    QString out, err;
};

inline CliRun runCli(const QString& program, const QStringList& args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program, args);
    CliRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Copies the program into folder, as a program folder of the test's own (its settings.ini);
// returns the copied program, empty when the copy failed.
inline QString copyCli(const QString& program, const QString& folder)
{
    const QString copy = folder + QLatin1Char('/') + QFileInfo(program).fileName();
    if (!QFile::copy(program, copy))
        return QString();
    return copy;
}

// A run whose stdout was read line by line as it came.
struct CliLines
{
    int code = -1;     // -1: killed at the time-out or crashed
    QStringList lines; // stdout
    QString err;
};

// Runs the program to its end, handing every stdout line to onLine as it comes (with the
// process, so that a row can signal it) and calling onTick about every 10 ms while it runs.
inline CliLines
runCliLines(const QString& program, const QStringList& args,
            const std::function<void(QProcess&, const QString&)>& onLine = {},
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
            const std::function<void(QProcess&)>& onTick = {}, int timeoutMs = 150000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    CliLines r;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool running = p.state() != QProcess::NotRunning;
        if (running)
            p.waitForReadyRead(10);
        while (p.canReadLine()) {
            const QString line = QString::fromUtf8(p.readLine()).trimmed();
            r.lines << line;
            if (onLine)
                onLine(p, line);
        }
        if (!running)
            break;
        if (onTick)
            onTick(p);
        if (clock.elapsed() > timeoutMs) {
            p.kill();
            p.waitForFinished();
            return r;
        }
    }
    p.waitForFinished();
    const QString rest = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (!rest.isEmpty())
        r.lines << rest.split(QLatin1Char('\n'));
    r.err = QString::fromUtf8(p.readAllStandardError());
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// strativa-cli runs in a process of its own, so its board timings come from its settings.ini
// (printProgramFolder). fast(): PrintSpeed::fast()'s board and lift gap, no settle time after the
// port opens (a pty needs none) and an abort's release wait as short as the lift gap; the answer
// and movement time-outs stay the program's, as they only run out on a fault. A realistic board:
// PrintSpeed::realistic(ms), with the program's own timings.
inline PrintSpeed cliFast()
{
    PrintSpeed s = PrintSpeed::fast();
    s.timings.portSettleMs = 0;
    s.timings.releaseWaitMs = s.timings.liftGapMs;
    return s;
}

// The simulator as cliFast()'s board: it also reaches its end stops and accepts a print area in a
// few ms.
inline void applyCliFast(BoardSimulator& sim)
{
    cliFast().apply(sim);
    sim.setHomeMs(20);
    sim.setAreaMs(10);
}

// The [PrintSettings] lines that give strativa-cli `t`.
inline QByteArray timingsIni(const PrintTimings& t)
{
    const auto line = [](const char* key, int ms) {
        return QByteArray(key) + '=' + QByteArray::number(ms) + '\n';
    };
    return line("answer_timeout_ms", t.answerTimeoutMs) +
           line("movement_timeout_ms", t.movementTimeoutMs) + line("lift_gap_ms", t.liftGapMs) +
           line("pause_check_ms", t.pauseCheckMs) + line("release_wait_ms", t.releaseWaitMs) +
           line("port_settle_ms", t.portSettleMs);
}

// A print test's program folder: a copy of `program` with the catalogue's resins.ini and a
// settings.ini that names only `ports` (never the system's serial ports), keeps printing.log (and
// the print journal) in logFolder, gives the program the board timings `timings`, waits 50 ms
// around each layer movement, and ends with `more` (further sections). Returns the copied
// program; empty when the folder could not be made.
inline QString printProgramFolder(const QString& program, const QString& folder,
                                  const QStringList& ports, const QString& logFolder,
                                  const PrintTimings& timings,
                                  const QByteArray& more = QByteArray())
{
    if (!QDir().mkpath(folder))
        return QString();
    const QString copy = copyCli(program, folder);
    QFile::copy(QStringLiteral(STRATIVA_SOURCE_DIR "/resources/resins.ini"),
                folder + QStringLiteral("/resins.ini"));
    QFile ini(folder + QStringLiteral("/settings.ini"));
    if (copy.isEmpty() || !ini.open(QIODevice::WriteOnly))
        return QString();
    ini.write("[PrintSettings]\nscan_system_ports=false\nadditional_ports=\"" +
              ports.join(QLatin1Char(',')).toUtf8() +
              "\"\npath_slicedmodels=" + logFolder.toUtf8() + "/\n" + timingsIni(timings) +
              "[ProgramSettings]\npre_movement_time=50\npost_movement_time=50\n" + more);
    return copy;
}

// strativa-cli print of the package at the test's exposure, without a base and without asking,
// then `more`.
inline QStringList printArgs(const QString& zyl, int exposureMs, const QStringList& more = {})
{
    return QStringList{QStringLiteral("print"),      zyl,
                       QStringLiteral("--exposure"), QString::number(exposureMs),
                       QStringLiteral("--base"),     QStringLiteral("0"),
                       QStringLiteral("--yes")} +
           more;
}

} // namespace TestSupport
