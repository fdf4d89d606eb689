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

QStringList defaultPortPatterns()
{
    return {QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")};
}

namespace {
const QString BY_ID_FOLDER = QStringLiteral("/dev/serial/by-id");

QString canonicalOrSelf(const QString& location)
{
    const QString canonical = QFileInfo(location).canonicalFilePath();
    return canonical.isEmpty() ? location : canonical;
}

bool matches(const QString& pattern, const QString& location)
{
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
    return re.match(pattern.contains(QLatin1Char('/')) ? location : QFileInfo(location).fileName())
        .hasMatch();
}
} // namespace

bool PortFilter::isConsole(const QString& location) const
{
    static const QRegularExpression virtualConsole(QStringLiteral("^tty[0-9]*$"));
    for (const QString& path : {location, canonicalOrSelf(location)}) {
        const QString name = QFileInfo(path).fileName();
        if (name == QLatin1String("console") || virtualConsole.match(name).hasMatch() ||
            consoles.contains(name))
            return true;
    }
    return false;
}

bool PortFilter::accepts(const QString& location) const
{
    if (isConsole(location))
        return false;
    const QString device = canonicalOrSelf(location);
    if (QFileInfo(location).path() == BY_ID_FOLDER || usbSerialDevices.contains(device))
        return true;
    for (const QString& pattern : patterns)
        if (matches(pattern, location) || matches(pattern, device))
            return true;
    return false;
}

PortFilter systemPortFilter(const QString& settingsPath)
{
    PortFilter filter;
    const QStringList patterns = SettingsFile::listEntries(SettingsFile::readParameter(
        settingsPath, SETTINGS_PARAMETER_SCAN_PORT_PATTERNS, SETTINGS_PRINTER_SECTION));
    if (!patterns.isEmpty())
        filter.patterns = patterns;
    const QFileInfoList links =
        QDir(BY_ID_FOLDER).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& link : links)
        if (!link.canonicalFilePath().isEmpty())
            filter.usbSerialDevices.insert(link.canonicalFilePath());
    QFile active(QStringLiteral("/sys/class/tty/console/active"));
    if (active.open(QIODevice::ReadOnly))
        filter.consoles =
            QString::fromLatin1(active.readAll())
                .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return filter;
}

bool scanSystemPorts(const QString& settingsPath)
{
    return SettingsFile::readParameter(settingsPath, QStringLiteral("scan_system_ports"),
                                       SETTINGS_PRINTER_SECTION, true)
        .toBool();
}

QStringList candidatePorts(const QString& settingsPath)
{
    const PortFilter filter = systemPortFilter(settingsPath);
    QStringList system;
    if (scanSystemPorts(settingsPath))
        for (const QString& port : systemPorts())
            if (filter.accepts(port))
                system.append(port);
    QStringList additional;
    for (const QString& port : expandPortPatterns(additionalPortEntries(settingsPath)))
        if (!filter.isConsole(port))
            additional.append(port);
    return mergePorts(system, additional);
}

} // namespace PrinterPorts
