#pragma once
// Runs a command-line program to its end and keeps its exit code and what it printed (the CLI
// tests). A program still running after the time-out is killed and reported with code -1.

#include <QFile>
#include <QFileInfo>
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

// Copies the program into folder, as a program folder of the test's own (its settings.ini);
// returns the copied program, empty when the copy failed.
inline QString copyCli(const QString& program, const QString& folder)
{
    const QString copy = folder + QLatin1Char('/') + QFileInfo(program).fileName();
    if (!QFile::copy(program, copy))
        return QString();
    return copy;
}

} // namespace TestSupport
