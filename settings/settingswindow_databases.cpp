// The built-in device databases of the settings dialog: read-only INI files in the db resource
// collection, one group per record ("id0", "id1", ...).

#include "settings/settingswindow.h"

#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"

#include <QComboBox>
#include <QSettings>

void SettingsWindow::loadExternalData()
{
    m_projectorsDb =
        new QSettings(QStringLiteral(":/db/projectors.cfg"), QSettings::IniFormat, this);
    m_timesDb = new QSettings(QStringLiteral(":/db/times.cfg"), QSettings::IniFormat, this);
}

// One entry per record, in the order the settings library lists the groups (sorted by name, so
// id10 comes before id2). The name is brand + " " + model (+ " " + color when present); the
// default selected is the resin setting when any record has a color, else the projector setting.
void SettingsWindow::fillDbComboBox(QSettings* database, QComboBox* chooser)
{
    if (!database || !chooser)
        return;
    bool anyColor = false;
    const QStringList groups = database->childGroups();
    for (const QString& group : groups) {
        database->beginGroup(group);
        QString name = database->value(QStringLiteral("brand"), ZYL_UNDEF_STR).toString() +
                       QLatin1Char(' ') +
                       database->value(QStringLiteral("model"), ZYL_UNDEF_STR).toString();
        const QString color = database->value(QStringLiteral("color"), ZYL_UNDEF_STR).toString();
        database->endGroup();
        if (color != ZYL_UNDEF_STR) {
            name += QLatin1Char(' ') + color;
            anyColor = true;
        }
        chooser->addItem(name);
    }
    const QString& wanted = anyColor ? SETTINGS_DEF_RESIN : SETTINGS_DEF_PROJECTOR;
    const int index = chooser->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        chooser->setCurrentIndex(index);
}
