/*
 * Sets up the path globals in two stages: static initialisation gives each working path a bare
 * relative value, and applyWorkingFolders later puts the application or documents folder in front
 * of it, in place. Code that reads a working path before the second stage gets the relative value.
 */
#include "app/constants.h"

#include <QDir>
#include <QStandardPaths>

// Static initialisation, in the order listed.
const QString LC_VERSION = QStringLiteral("1.0.0");
const QString LC_NAME = QStringLiteral("Morvent");
const QString MSGBOX_HEADER = QStringLiteral("Strativa");
const QString MSGBOX_ALERT = QStringLiteral("Alert");
const QString GRID_CROSS_SVG = QStringLiteral(":/img/gridCross.svg");

QString toUnixFormat(const QString& path)
{
    return QDir::fromNativeSeparators(path);
}

QString toUnixFormat(QChar c)
{
    return toUnixFormat(QString(c));
}

QStringList GEN_PATH = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
QString DIR_SEP = toUnixFormat(QDir::separator());
QString TRNSLT_SUBFOLDER = QStringLiteral("Localization/");
QString SLICER_SUBFOLDER = QStringLiteral("SlicedModels/");
QString LOG_FILE = QStringLiteral("printing.log");
QString SETTINGS_PATH = QStringLiteral("settings.ini");
QString RESINS_PATH = QStringLiteral("resins.ini");
// Starts as a copy, so the later prefix lands here and the subfolder name stays bare;
// TRNSLT_SUBFOLDER must be initialised above it.
QString TRNSLT_WORKING_DIR = TRNSLT_SUBFOLDER;
QString SLICER_WORKING_DIR = SLICER_SUBFOLDER;
QString STL_PATH_LOCATION = QStringLiteral("STL-Files/");

namespace Constants {

bool applyWorkingFolders(const QString& applicationDirPath, const QStringList& documentsFolders)
{
    // prepend() on a second call would stack another base in front of the first, hence the latch.
    static bool done = false;
    if (done)
        return false;
    done = true;

    QStringList docs = documentsFolders;
    docs.removeDuplicates();
    const QString appBase = toUnixFormat(applicationDirPath) + DIR_SEP;
    TRNSLT_WORKING_DIR.prepend(appBase);
    SETTINGS_PATH.prepend(appBase);
    RESINS_PATH.prepend(appBase);
    // A first documents folder of /home/u/Documents gives /home/u/Documents/Strativa/, so slices
    // go to /home/u/Documents/Strativa/SlicedModels/; with an empty list the application folder
    // serves as base.
    const QString docBase =
        docs.isEmpty() ? appBase : toUnixFormat(docs.first()) + DIR_SEP + MSGBOX_HEADER + DIR_SEP;
    SLICER_WORKING_DIR.prepend(docBase);
    STL_PATH_LOCATION.prepend(docBase);
    return true;
}

} // namespace Constants
