#include "settings/settingsfile.h"

#include "app/fileaccess.h"

#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

namespace SettingsFile {

QVariant readParameter(const QString& path, const QString& key, const QString& section,
                       const QVariant& defaultValue)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return defaultValue;
    // A named pipe or a device would block the reading for ever.
    QString reason;
    if (!isRegularFileForReading(path, reason)) {
        qWarning().noquote() << "Settings:" << path << reason << "- using the built-in value";
        return defaultValue;
    }
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(section + QLatin1Char('/') + key, defaultValue);
}

QStringList listEntries(const QVariant& value)
{
    // The INI reader gives an unquoted "a, b" back as a list and a single path as a string.
    const QStringList raw = value.toStringList().join(QLatin1Char(',')).split(QLatin1Char(','));
    QStringList out;
    for (const QString& entry : raw) {
        if (!entry.trimmed().isEmpty())
            out.append(entry.trimmed());
    }
    return out;
}

} // namespace SettingsFile
