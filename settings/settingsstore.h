#pragma once
// settings.ini (INI format, five sections) without a window: creates the file with its first
// values, loads the stored values into the settings globals, stores single values and the print
// areas. Every flush replaces the file as a whole (write to a temporary file, then rename), so an
// interrupted save leaves the previous file intact. The print-area table itself is filled by
// PrintAreas::loadFrom (printer/printareas.h). GUI thread only.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

class SettingsStore
{
public:
    // The values of one print area as stored in the file (scale, offsets in screen pixels,
    // rotation in degrees). The scale is written as the form's double and read back as a float.
    struct PrintAreaValues
    {
        double scale = 1.0;
        int offsetX = 0;
        int offsetY = 0;
        float rotation = 0.0f;
    };

    explicit SettingsStore(const QString& path);

    const QString& path() const { return m_path; }

    // The value of key in section, or defaultValue.
    QVariant readParameter(const QString& key, const QString& section,
                           const QVariant& defaultValue = QVariant()) const;
    // Stores one value without flushing (note: value before section).
    void setParameter(const QString& key, const QVariant& value, const QString& section);
    // Stores one value and flushes the file.
    void saveParameter(const QString& key, const QVariant& value, const QString& section);
    // "additional_ports" of PrintSettings: extra serial device paths or glob patterns to probe,
    // comma-separated in the file; empty when the key is absent. Never written by the program.
    QStringList additionalPorts() const;

    // Creates settings.ini with its twelve first values when it does not exist; then copies the
    // stored values into the settings globals. False, with the globals unchanged, when there is
    // no file and none can be made.
    bool load();

    // Print area id (0..4, table order) as stored; a key that is absent keeps its value in
    // fallback.
    PrintAreaValues printArea(int id, const PrintAreaValues& fallback) const;
    // Stores the four values of print area id without flushing.
    void setPrintArea(int id, const PrintAreaValues& values);

    // Writes pending values out; an unwritable file is reported once on the console.
    void flush();
    QSettings::Status status() const { return m_settings.status(); }

private:
    bool createIfMissing();
    void writeCreationValues();
    void loadPrintSettings();
    void loadProgramSettings();
    void loadPngSettings();
    void loadRemoteSettings();
    void reportUnwritable(const QString& reason);

    QString m_path;
    QString m_refusal; // why m_path is not read (not a regular file); before m_settings
    QSettings m_settings;
    bool m_reportedUnwritable = false; // the console diagnostic is given once
};
