#include "settings/devicedatabase.h"

#include "app/packagemarkers.h"
#include "settings/settingsglobals.h"

#include <QSettings>

namespace DeviceDatabase {

const QString PROJECTORS_PATH = QStringLiteral(":/db/projectors.cfg");
const QString TIMES_PATH = QStringLiteral(":/db/times.cfg");

Records recordNames(QSettings& database)
{
    Records out;
    const QStringList groups = database.childGroups();
    for (const QString& group : groups) {
        database.beginGroup(group);
        QString name = database.value(QStringLiteral("brand"), ZYL_UNDEF_STR).toString() +
                       QLatin1Char(' ') +
                       database.value(QStringLiteral("model"), ZYL_UNDEF_STR).toString();
        const QString color = database.value(QStringLiteral("color"), ZYL_UNDEF_STR).toString();
        // Closed before the next beginGroup(), which would otherwise nest and look up id1 inside
        // id0.
        database.endGroup();
        if (color != ZYL_UNDEF_STR) {
            name += QLatin1Char(' ') + color;
            out.anyColor = true;
        }
        out.names.append(name);
    }
    return out;
}

const QString& defaultRecordName(const Records& records)
{
    // One colored record is enough to pick the resin setting.
    return records.anyColor ? SETTINGS_DEF_RESIN : SETTINGS_DEF_PROJECTOR;
}

} // namespace DeviceDatabase
