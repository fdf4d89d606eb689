#pragma once
// The built-in device databases: read-only INI files in the db resource collection
// (":/db/projectors.cfg", ":/db/times.cfg"), one group per record ("id0", "id1", ...).

#include <QString>
#include <QStringList>

class QSettings;

namespace DeviceDatabase {

extern const QString PROJECTORS_PATH; // ":/db/projectors.cfg"
extern const QString TIMES_PATH;      // ":/db/times.cfg"

struct Records
{
    QStringList names;     // one per record, in group order
    bool anyColor = false; // some record has a color (a resin database)
};

// One name per record, in the order the settings library lists the groups (sorted by name, so
// id10 comes before id2): brand + " " + model (+ " " + color when present).
Records recordNames(QSettings& database);

// The setting that names a database's default record: the resin setting for a database with
// colors, else the projector setting.
const QString& defaultRecordName(const Records& records);

} // namespace DeviceDatabase
