#pragma once
// Puts the program's working folders (settings.ini, resins.ini, documents) into a temporary
// folder before any window is built, so that the window's own fixPaths() changes nothing.

#include "app/constants.h"

#include <QFile>
#include <QTemporaryDir>

namespace WindowFixture {

// Call once per process, before the first MainWindow. Starts with an empty settings.ini and the
// default resin catalogue.
inline bool prepareFolders(const QTemporaryDir& dir)
{
    const QString app = dir.filePath(QStringLiteral("app"));
    const QString docs = dir.filePath(QStringLiteral("docs"));
    if (!QDir().mkpath(app) || !QDir().mkpath(docs))
        return false;
    Constants::applyWorkingFolders(app, {docs});
    QFile ini(SETTINGS_PATH);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ini.close();
    return QFile::copy(QStringLiteral(STRATIVA_SOURCE_DIR "/resources/resins.ini"), RESINS_PATH);
}

} // namespace WindowFixture
