#include "settings/settingsfile.h"

#include <QFileInfo>
#include <QSettings>

namespace SettingsFile {

QVariant readParameter(const QString& path, const QString& key, const QString& section,
                       const QVariant& defaultValue)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return defaultValue;
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(section + QLatin1Char('/') + key, defaultValue);
}

} // namespace SettingsFile
