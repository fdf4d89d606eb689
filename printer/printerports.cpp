/*
 * Works out which device paths a scan should try, from the serial ports Qt reports and the entries
 * in the settings file. candidatePorts drives the rest: configured entries are read, expanded
 * against the file system and then merged with the system's ports. The functions share no state,
 * so each result depends on the settings and devices at the time of the call.
 */
#include "printer/printerports.h"

#include "settings/settingsfile.h"
#include "settings/settingsglobals.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QSet>

namespace PrinterPorts {

QStringList systemPorts()
{
    QStringList out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        out.append(info.systemLocation());
    return out;
}

QStringList portEntries(const QVariant& value)
{
    return SettingsFile::listEntries(value);
}

QStringList additionalPortEntries(const QString& settingsPath)
{
    return portEntries(SettingsFile::readParameter(
        settingsPath, SETTINGS_PARAMETER_ADDITIONAL_PORTS, SETTINGS_PRINTER_SECTION));
}

static bool hasWildcard(const QString& s)
{
    return s.contains(QRegularExpression(QStringLiteral("[*?\\[]")));
}

QStringList expandPortPatterns(const QStringList& entries)
{
    QStringList out;
    for (const QString& entry : entries) {
        const QFileInfo info(entry);
        // A wildcard in a folder drops the entry even when its last component is plain.
        if (!hasWildcard(info.fileName())) {
            if (!hasWildcard(entry) && info.exists())
                out.append(entry);
            continue;
        }
        if (hasWildcard(info.path()))
            continue; // patterns only in the last component
        const QDir dir(info.path());
        // Device nodes are neither regular files nor folders, so without QDir::System they would
        // be missing from the matches.
        const QStringList names = dir.entryList(
            {info.fileName()}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names)
            out.append(dir.filePath(name));
    }
    return out;
}

QStringList mergePorts(const QStringList& systemPorts, const QStringList& additionalPorts)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& port : systemPorts + additionalPorts) {
        // Resolving symbolic links lets two names of one device compare equal. The result is empty
        // for a path that doesn't exist, so such a path is compared by its own text.
        const QString canonical = QFileInfo(port).canonicalFilePath();
        const QString key = canonical.isEmpty() ? port : canonical;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(port);
    }
    return out;
}

bool scanSystemPorts(const QString& settingsPath)
{
    return SettingsFile::readParameter(settingsPath, QStringLiteral("scan_system_ports"),
                                       SETTINGS_PRINTER_SECTION, true)
        .toBool();
}

QStringList candidatePorts(const QString& settingsPath)
{
    // The system's ports go first, so a device listed in both keeps the system's spelling.
    return mergePorts(scanSystemPorts(settingsPath) ? systemPorts() : QStringList(),
                      expandPortPatterns(additionalPortEntries(settingsPath)));
}

} // namespace PrinterPorts
