#pragma once
// Where settings.ini, resins.ini and the translations are, for the program folder the process
// runs from. A program folder the user may write (the build folder, an install into a prefix of
// the user's own) holds settings.ini beside the executable. An installed package's folder
// (/usr/lib/strativa) is not the user's: settings.ini lives in the user's configuration folder
// instead. resins.ini and Localization/ come from the program's data folder (the program folder
// itself in a build folder, PREFIX/share/strativa/ once installed); a resins.ini of the user's own
// in the configuration folder replaces the catalogue.

#include <QString>

namespace ProgramFiles {

// Every folder ends with "/".
struct Folders
{
    QString program;       // the executable's folder (symbolic links resolved)
    bool programWritable;  // whether settings.ini may be written beside the executable
    QString installedData; // PREFIX/share/strativa/ as seen from an installed program folder
    QString config;        // the user's configuration folder for Strativa
};

struct Locations
{
    QString settingsPath;
    QString resinsPath;
    QString translationsDir; // ends with "/"
};

// The data folder is the program folder when resins.ini is beside the executable or when the
// installed data folder holds none (nothing installed: the program folder as before).
Locations locate(const Folders& folders);

// Whether folder can be written by this process and is not part of the system's /usr tree (a
// package's files are the package manager's, also for root); /usr/local/ is the local admin's.
bool isUsersOwnFolder(const QString& folder);

// The user's configuration folder for Strativa, the window's QStandardPaths::AppConfigLocation
// (~/.config/strativa/), the same for the command line, ending with "/".
QString userConfigFolder();

// Sets SETTINGS_PATH, RESINS_PATH and TRNSLT_WORKING_DIR for this process's program folder. Called
// once, right after Constants::applyWorkingFolders has completed the other folders; creates no
// folder.
void applyToWorkingFolders();
// The same for a program folder given (a command that runs without an application object).
void applyToWorkingFolders(const QString& programFolder);

} // namespace ProgramFiles
