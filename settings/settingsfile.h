#pragma once
// Read-only access to one value of settings.ini for code that runs without the settings dialog
// (the command line, the port scan). Never creates or writes the file.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace SettingsFile {
// Whether the INI file at path can be handed to the settings library: a regular file (a named
// pipe would block for ever) whose every value can be read. A value in the library's variant
// notation ("@Variant(...)") may claim a container of millions of elements, which the library
// then tries to allocate and the program would end with std::bad_alloc; every value is therefore
// read once here, with that failure caught. False with a reason in a few words otherwise. An
// absent file is readable (it simply has no values).
bool isReadable(const QString& path, QString& reason);

// The value of key in section of the INI file at path, or defaultValue when the file or the key
// is absent or the file is not readable (said once per call on the console). Same argument order as
// SettingsStore::readParameter.
QVariant readParameter(const QString& path, const QString& key, const QString& section,
                       const QVariant& defaultValue = QVariant());
// The entries of a comma-separated list value as the INI reader gives it back (a string or a
// list), trimmed, empty ones dropped.
QStringList listEntries(const QVariant& value);
} // namespace SettingsFile
