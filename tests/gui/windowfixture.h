#pragma once
// Puts the program's working folders (settings.ini, resins.ini, documents) into a temporary
// folder before any window is built, so that the window's own fixPaths() changes nothing.

#include "app/constants.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace WindowFixture {

// Writes settings.ini with nothing but the scan's ports: never the system's serial ports (a real
// UART here), only `ports` (the simulated boards' paths, if any); `more` is appended (INI text of
// further sections).
inline bool writeSettings(const QStringList& ports = {}, const QByteArray& more = {})
{
    QFile ini(SETTINGS_PATH);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text = "[PrintSettings]\nscan_system_ports=false\n";
    if (!ports.isEmpty())
        text += "additional_ports=\"" + ports.join(QLatin1Char(',')).toUtf8() + "\"\n";
    text += more;
    return ini.write(text) == text.size();
}

// Call once per process, before the first MainWindow. Starts with a settings.ini that only keeps
// the scan off the system's ports, and the default resin catalogue.
inline bool prepareFolders(const QTemporaryDir& dir)
{
    const QString app = dir.filePath(QStringLiteral("app"));
    const QString docs = dir.filePath(QStringLiteral("docs"));
    if (!QDir().mkpath(app) || !QDir().mkpath(docs))
        return false;
    Constants::applyWorkingFolders(app, {docs});
    if (!writeSettings())
        return false;
    return QFile::copy(QStringLiteral(STRATIVA_SOURCE_DIR "/resources/resins.ini"), RESINS_PATH);
}

} // namespace WindowFixture
