#include "settings/settingsfile.h"

#include "app/fileaccess.h"

#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

#include <new>

namespace SettingsFile {

bool isReadable(const QString& path, QString& reason)
{
    reason.clear();
    if (!QFileInfo::exists(path))
        return true;
    if (!isRegularFileForReading(path, reason))
        return false;
    try {
        const QSettings trial(path, QSettings::IniFormat);
        for (const QString& key : trial.allKeys()) // parses every section
            (void)trial.value(key);
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("holds a value that cannot be read (a damaged @Variant entry)");
        return false;
    }
    return true;
}

QVariant readParameter(const QString& path, const QString& key, const QString& section,
                       const QVariant& defaultValue)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return defaultValue;
    QString reason;
    if (!isReadable(path, reason)) {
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
