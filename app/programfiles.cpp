#include "app/programfiles.h"

#include "app/constants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The data folder relative to the installed program folder (set by the install rules, e.g.
// "../../share/strativa").
#ifndef STRATIVA_DATA_FROM_PROGRAM
#define STRATIVA_DATA_FROM_PROGRAM "../../share/strativa"
#endif

namespace ProgramFiles {

namespace {

const QString RESINS_FILE = QStringLiteral("resins.ini");
const QString SETTINGS_FILE = QStringLiteral("settings.ini");

bool holdsFile(const QString& folder, const QString& name)
{
    return !folder.isEmpty() && QFileInfo(folder + name).isFile();
}

} // namespace

Locations locate(const Folders& f)
{
    const bool installed =
        !holdsFile(f.program, RESINS_FILE) && holdsFile(f.installedData, RESINS_FILE);
    const QString data = installed ? f.installedData : f.program;
    Locations l;
    l.settingsPath = (f.programWritable ? f.program : f.config) + SETTINGS_FILE;
    l.resinsPath = holdsFile(f.config, RESINS_FILE) ? f.config + RESINS_FILE : data + RESINS_FILE;
    l.translationsDir = data + TRNSLT_SUBFOLDER;
    return l;
}

bool isUsersOwnFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + DIR_SEP;
    if (path.startsWith(QStringLiteral("/usr/")) && !path.startsWith(QStringLiteral("/usr/local/")))
        return false;
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

QString userConfigFolder()
{
    return toUnixFormat(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
           QStringLiteral("/strativa/");
}

void applyToWorkingFolders()
{
    applyToWorkingFolders(QCoreApplication::applicationDirPath());
}

void applyToWorkingFolders(const QString& programFolder)
{
    Folders f;
    f.program = toUnixFormat(programFolder) + DIR_SEP;
    f.programWritable = isUsersOwnFolder(f.program);
    f.installedData =
        QDir::cleanPath(f.program + QStringLiteral(STRATIVA_DATA_FROM_PROGRAM)) + DIR_SEP;
    f.config = userConfigFolder();
    const Locations l = locate(f);
    SETTINGS_PATH = l.settingsPath;
    RESINS_PATH = l.resinsPath;
    TRNSLT_WORKING_DIR = l.translationsDir;
}

} // namespace ProgramFiles
