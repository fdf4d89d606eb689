#pragma once
// Process-wide identity strings, resource names and working folders.
// Folder values end with "/" and use "/" on every platform; file names are formed by plain
// concatenation (folder + name).

#include <clocale>
// glibc's <locale.h> defines LC_NAME as a locale category; the program's identity constant of the
// same name takes its place (the category is never used here). <clocale> is included first so that
// a later include cannot bring the macro back.
#ifdef LC_NAME
#undef LC_NAME
#endif

#include <QChar>
#include <QString>
#include <QStringList>

extern const QString LC_VERSION;    // version sent in the update check
extern const QString LC_NAME;       // product code name sent in the update check
extern const QString MSGBOX_HEADER; // title of information and warning boxes; documents subfolder
extern const QString MSGBOX_ALERT;  // title of yes/no confirmation boxes
constexpr int STATUSBAR_MS = 3000;  // how long a transient status-bar message stays, ms

extern const QString GRID_CROSS_SVG; // calibration grid drawn on the projector

QString toUnixFormat(const QString& path);
QString toUnixFormat(QChar c);

extern QStringList GEN_PATH; // the user's documents folders
extern QString DIR_SEP;      // "/"
extern QString TRNSLT_SUBFOLDER;
extern QString SLICER_SUBFOLDER;
extern QString LOG_FILE; // bare file name, joined to SLICER_WORKING_DIR by the log

// Completed by MainWindow::fixPaths (application folder or documents base prefixed); the first
// three are then placed for an installed program by ProgramFiles (app/programfiles.h).
extern QString SETTINGS_PATH;
extern QString RESINS_PATH;
extern QString TRNSLT_WORKING_DIR;
extern QString SLICER_WORKING_DIR;
extern QString STL_PATH_LOCATION;

namespace Constants {
// The prefixing step of MainWindow::fixPaths as a plain function: applies the application folder
// and the documents list to the path globals. Runs once per process (later calls do nothing) and
// returns whether it ran.
bool applyWorkingFolders(const QString& applicationDirPath, const QStringList& documentsFolders);
} // namespace Constants
