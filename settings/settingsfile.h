#pragma once
// Read-only access to one value of settings.ini for code that runs without the settings dialog
// (the command line, the port scan). Never creates or writes the file.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace SettingsFile {
// The value of key in section of the INI file at path, or defaultValue when the file or the key
// is absent. Same argument order as SettingsStore::readParameter.
QVariant readParameter(const QString& path, const QString& key, const QString& section,
                       const QVariant& defaultValue = QVariant());
// The entries of a comma-separated list value as the INI reader gives it back (a string or a
// list), trimmed, empty ones dropped.
QStringList listEntries(const QVariant& value);
} // namespace SettingsFile
