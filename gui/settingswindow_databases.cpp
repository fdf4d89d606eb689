// The settings dialog's choosers filled from the built-in device databases.

#include "gui/settingswindow.h"

#include "settings/devicedatabase.h"

#include <QComboBox>
#include <QSettings>

void SettingsWindow::loadExternalData()
{
    m_projectorsDb = new QSettings(DeviceDatabase::PROJECTORS_PATH, QSettings::IniFormat, this);
    m_timesDb = new QSettings(DeviceDatabase::TIMES_PATH, QSettings::IniFormat, this);
}

// One entry per record; the default record named by the settings is selected when it is there
// (exact, case-sensitive match).
void SettingsWindow::fillDbComboBox(QSettings* database, QComboBox* chooser)
{
    if (!database || !chooser)
        return;
    const DeviceDatabase::Records records = DeviceDatabase::recordNames(*database);
    for (const QString& name : records.names)
        chooser->addItem(name);
    const int index = chooser->findText(DeviceDatabase::defaultRecordName(records),
                                        Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        chooser->setCurrentIndex(index);
}
