#pragma once
// Runs a command-line program to its end and keeps its exit code and what it printed (the CLI
// tests). A program still running after the time-out is killed and reported with code -1.

#include <QProcess>
#include <QString>
#include <QStringList>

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

} // namespace TestSupport
