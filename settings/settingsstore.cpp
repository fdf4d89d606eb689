#include "settings/settingsstore.h"

#include "app/constants.h"
#include "app/fileaccess.h"
#include "app/packagemarkers.h"
#include "settings/settingsfile.h"
#include "settings/settingsglobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <cmath>
#include <cstdlib>

namespace {

QString at(const QString& section, const QString& key)
{
    // QSettings takes the part before the slash as the INI section, as in
    // "PrintSettings/path_stl".
    return section + QLatin1Char('/') + key;
}

// Stored booleans are "true"/"false"; a number counts by its value; anything that is neither
// (letters) reads as false.
bool toBool(const QVariant& v)
{
    // A default or a value set in this run can still be a real bool, while one parsed from the
    // file arrives as text.
    if (v.type() == QVariant::Bool)
        return v.toBool();
    const QString text = v.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // toInt gives 0 for anything but a whole number, so "1" and "-1" are true, while "0", "yes",
    // "0.5" and an empty text are false.
    return text.toInt() != 0;
}

// The settings keys of one print area.
struct AreaKeys
{
    // References to the global key strings, not copies, so an entry must be bound to strings that
    // live as long as the program.
    const QString& scale;
    const QString& offsetX;
    const QString& offsetY;
    const QString& rotation;
};

constexpr int AREA_COUNT = 5;

// N = 1, 2, 3, 4, XL in table order; nullptr outside it.
const AreaKeys* areaKeys(int id)
{
    static const AreaKeys keys[AREA_COUNT] = {
        {SETTINGS_PARAMETER_PRINT_AREA_1_SCALE, SETTINGS_PARAMETER_PRINT_AREA_1_X,
         SETTINGS_PARAMETER_PRINT_AREA_1_Y, SETTINGS_PARAMETER_PRINT_AREA_1_ROTATION},
        {SETTINGS_PARAMETER_PRINT_AREA_2_SCALE, SETTINGS_PARAMETER_PRINT_AREA_2_X,
         SETTINGS_PARAMETER_PRINT_AREA_2_Y, SETTINGS_PARAMETER_PRINT_AREA_2_ROTATION},
        {SETTINGS_PARAMETER_PRINT_AREA_3_SCALE, SETTINGS_PARAMETER_PRINT_AREA_3_X,
         SETTINGS_PARAMETER_PRINT_AREA_3_Y, SETTINGS_PARAMETER_PRINT_AREA_3_ROTATION},
        {SETTINGS_PARAMETER_PRINT_AREA_4_SCALE, SETTINGS_PARAMETER_PRINT_AREA_4_X,
         SETTINGS_PARAMETER_PRINT_AREA_4_Y, SETTINGS_PARAMETER_PRINT_AREA_4_ROTATION},
        {SETTINGS_PARAMETER_PRINT_AREA_XL_SCALE, SETTINGS_PARAMETER_PRINT_AREA_XL_X,
         SETTINGS_PARAMETER_PRINT_AREA_XL_Y, SETTINGS_PARAMETER_PRINT_AREA_XL_ROTATION},
    };
    return id >= 0 && id < AREA_COUNT ? &keys[id] : nullptr;
}

constexpr int MAX_TIME_MS = 3600000; // a movement or exposure time of an hour at most
constexpr float MAX_GRID_FACTOR = 100.0f;
constexpr double MAX_AREA_SCALE = 1000.0;
constexpr int MAX_AREA_OFFSET = 100000; // pixels

// A text key replaces its global only when it holds something other than "UNDEFINED".
void loadText(const QSettings& s, const QString& key, QString& global)
{
    // An absent key and a stored marker look the same here; a stored empty text is a value and
    // does replace the global.
    const QString v = s.value(key, ZYL_UNDEF_STR).toString();
    if (v != ZYL_UNDEF_STR)
        global = v;
}

// Says that the value at key is out of range and that the built-in one stays.
void warnOutOfRange(const QSettings& s, const QString& key, const QString& value,
                    const QString& range, const QString& kept)
{
    qWarning().noquote() << "Settings:"
                         << s.fileName() + QStringLiteral(": \"") + key + QStringLiteral("\" = ") +
                                value
                         << "is outside" << range << "- the built-in value" << kept << "is kept";
}

// An int key replaces its global only when it holds something other than -1 (a missing time)
// and lies within [low, high]; a value outside is reported and the global kept.
void loadInt(const QSettings& s, const QString& key, int& global, int low, int high,
             const QString& unit)
{
    const int v = s.value(key, ZYL_UNDEF_INT).toInt();
    if (v == ZYL_UNDEF_INT)
        return;
    if (v < low || v > high) {
        warnOutOfRange(s, key, QString::number(v),
                       QStringLiteral("%1 … %2%3").arg(low).arg(high).arg(unit),
                       QString::number(global));
        return;
    }
    global = v;
}

// A time key (ms): at most an hour.
void loadTime(const QSettings& s, const QString& key, int& global)
{
    loadInt(s, key, global, 0, MAX_TIME_MS, QStringLiteral(" ms"));
}

} // namespace

// path, or an empty path (no file: the built-in values, saves go nowhere) when something that is
// not a regular file stands there (reading a named pipe or a device would block for ever) or the
// file holds a value the settings library cannot read without ending the program; such a file
// is left as it is.
static QString usablePath(const QString& path, QString& reason)
{
    return SettingsFile::isReadable(path, reason) ? path : QString();
}

// Members are initialised in declaration order, so m_refusal exists when usablePath fills it while
// m_settings is being built. The warning has to wait for the body, because m_reportedUnwritable is
// initialised last.
SettingsStore::SettingsStore(const QString& path)
    : m_path(path), m_settings(usablePath(path, m_refusal), QSettings::IniFormat)
{
    // Every flush writes a temporary file and renames it over settings.ini.
    m_settings.setAtomicSyncRequired(true);
    // This uses up the single console report, so a later failed flush of this object stays silent.
    if (!m_refusal.isEmpty())
        reportUnwritable(m_refusal);
}

// Values set earlier in this run are seen here even before they are flushed.
QVariant SettingsStore::readParameter(const QString& key, const QString& section,
                                      const QVariant& defaultValue) const
{
    return m_settings.value(at(section, key), defaultValue);
}

void SettingsStore::setParameter(const QString& key, const QVariant& value, const QString& section)
{
    m_settings.setValue(at(section, key), value);
}

// The flush covers everything pending, including earlier setParameter and setPrintArea calls.
void SettingsStore::saveParameter(const QString& key, const QVariant& value, const QString& section)
{
    setParameter(key, value, section);
    flush();
}

QStringList SettingsStore::additionalPorts() const
{
    // An absent key gives an invalid variant, which listEntries turns into an empty list.
    return SettingsFile::listEntries(
        readParameter(SETTINGS_PARAMETER_ADDITIONAL_PORTS, SETTINGS_PRINTER_SECTION));
}

void SettingsStore::flush()
{
    m_settings.sync();
    if (m_settings.status() == QSettings::AccessError) {
        reportUnwritable(QStringLiteral("the file cannot be written"));
        return;
    }
    // The remote page's token opens the print to whoever holds it: a file that holds one is the
    // user's alone (later saves keep the permissions of the file they replace).
    if (!readParameter(SETTINGS_PARAMETER_REMOTE_TOKEN, SETTINGS_REMOTE_SECTION).isNull())
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void SettingsStore::reportUnwritable(const QString& reason)
{
    // The constructor, createIfMissing and flush share this flag, so the first problem is the one
    // shown.
    if (m_reportedUnwritable)
        return;
    m_reportedUnwritable = true;
    qWarning().noquote() << "Settings:" << m_path << "-" << reason
                         << "- going on with the built-in settings";
}

bool SettingsStore::createIfMissing()
{
    QFile file(m_path);
    if (file.exists())
        return true;
    // The user's configuration folder may not exist yet at an installed program's first start.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!file.open(QIODevice::WriteOnly)) {
        reportUnwritable(file.errorString());
        return false;
    }
    file.close();
    writeCreationValues();
    flush();
    return true;
}

// The twelve values of a new settings.ini.
void SettingsStore::writeCreationValues()
{
    // The globals are written as they stand now, so this must run before the load steps change
    // them.
    const QString& p = SETTINGS_PRINTER_SECTION;
    m_settings.setValue(at(p, SETTINGS_PARAMETER_PATH_STL), STL_PATH_LOCATION);
    m_settings.setValue(at(p, SETTINGS_PARAMETER_PATH_SLICED), SLICER_WORKING_DIR);
    m_settings.setValue(at(p, SETTINGS_PARAMETER_DEF_PROJECTOR), SETTINGS_DEF_PROJECTOR);
    m_settings.setValue(at(p, SETTINGS_PARAMETER_DEF_RESIN), SETTINGS_DEF_RESIN);
    m_settings.setValue(at(p, SETTINGS_PARAMETER_AUDIO_ENABLED), false);
    m_settings.setValue(at(p, SETTINGS_PARAMETER_TOOLTIPS_ENABLED), true);
    const QString& g = SETTINGS_PROGRAM_SECTION;
    // Deliberately the "FirstRun" marker and not SETTINGS_LANGUAGE, so the file records that no
    // language was chosen.
    m_settings.setValue(at(g, SETTINGS_PARAMETER_LANGUAGE), SETTINGS_DEF_LANGUAGE);
    // A float variant is stored in the "@Variant(...)" notation. isReadable accepts that for plain
    // numbers only, so a type outside its list would get the whole file refused at the next start.
    m_settings.setValue(at(g, SETTINGS_PARAMETER_GRID_FACTOR),
                        QVariant::fromValue(SETTINGS_GRID_FACTOR));
    m_settings.setValue(at(g, SETTINGS_PARAMETER_PRE_TIME), SETTINGS_PRE_TIME);
    m_settings.setValue(at(g, SETTINGS_PARAMETER_WAIT_TIME), SETTINGS_WAIT_TIME);
    m_settings.setValue(at(g, SETTINGS_PARAMETER_POST_TIME), SETTINGS_POST_TIME);
    m_settings.setValue(at(g, SETTINGS_PARAMETER_BASE_TIME), SETTINGS_BASE_TIME);
}

bool SettingsStore::load()
{
    if (!createIfMissing())
        return false;
    loadPrintSettings();
    loadProgramSettings();
    loadPngSettings();
    loadRemoteSettings();
    return true;
}

void SettingsStore::loadPrintSettings()
{
    const QString& p = SETTINGS_PRINTER_SECTION;
    loadText(m_settings, at(p, SETTINGS_PARAMETER_PATH_STL), STL_PATH_LOCATION);
    loadText(m_settings, at(p, SETTINGS_PARAMETER_PATH_SLICED), SLICER_WORKING_DIR);
    // A folder stored without its trailing "/" (edited by hand) must not put files beside it.
    STL_PATH_LOCATION = folderWithSeparator(STL_PATH_LOCATION);
    // Done outside loadText so that a built-in folder gets its separator too when the key is
    // absent.
    SLICER_WORKING_DIR = folderWithSeparator(SLICER_WORKING_DIR);
    loadText(m_settings, at(p, SETTINGS_PARAMETER_DEF_PROJECTOR), SETTINGS_DEF_PROJECTOR);
    loadText(m_settings, at(p, SETTINGS_PARAMETER_DEF_RESIN), SETTINGS_DEF_RESIN);
    // Unlike the text keys, an absent flag becomes false whatever the global held before.
    SETTINGS_SOUNDS_ON = toBool(m_settings.value(at(p, SETTINGS_PARAMETER_AUDIO_ENABLED), false));
    SETTINGS_TOOLTIPS_ON =
        toBool(m_settings.value(at(p, SETTINGS_PARAMETER_TOOLTIPS_ENABLED), false));
}

void SettingsStore::loadProgramSettings()
{
    const QString& g = SETTINGS_PROGRAM_SECTION;
    loadText(m_settings, at(g, SETTINGS_PARAMETER_LANGUAGE), SETTINGS_LANGUAGE);
    const float grid =
        m_settings.value(at(g, SETTINGS_PARAMETER_GRID_FACTOR), QVariant::fromValue(ZYL_UNDEF_FLT))
            .toFloat();
    if (grid != ZYL_UNDEF_FLT && !(grid > 0.0f && grid <= MAX_GRID_FACTOR))
        warnOutOfRange(m_settings, at(g, SETTINGS_PARAMETER_GRID_FACTOR), QString::number(grid),
                       QStringLiteral("0 … %1 (above 0)").arg(double(MAX_GRID_FACTOR)),
                       QString::number(SETTINGS_GRID_FACTOR));
    else if (grid != ZYL_UNDEF_FLT)
        SETTINGS_GRID_FACTOR = grid;
    loadTime(m_settings, at(g, SETTINGS_PARAMETER_PRE_TIME), SETTINGS_PRE_TIME);
    loadTime(m_settings, at(g, SETTINGS_PARAMETER_WAIT_TIME), SETTINGS_WAIT_TIME);
    loadTime(m_settings, at(g, SETTINGS_PARAMETER_POST_TIME), SETTINGS_POST_TIME);
    loadTime(m_settings, at(g, SETTINGS_PARAMETER_BASE_TIME), SETTINGS_BASE_TIME);
}

void SettingsStore::loadPngSettings()
{
    const QString& s = SETTINGS_PNG_SECTION;
    // The settings dialog's ranges.
    loadInt(m_settings, at(s, SETTINGS_PARAMETER_GRADIENTS_DISTANCE), SETTINGS_GRADIENTS_DISTANCE,
            0, 99, QString());
    loadInt(m_settings, at(s, SETTINGS_PARAMETER_GRADIENTS_STEPS_POWER),
            SETTINGS_GRADIENTS_STEPS_POWER, 0, 99, QString());
    SETTINGS_GRADIENTS_THICKEN_ENABLED = toBool(m_settings.value(
        at(s, SETTINGS_PARAMETER_GRADIENTS_THICKEN_ENABLED), SETTINGS_GRADIENTS_THICKEN_ENABLED));
}

// A port outside 1..65535 keeps the built-in one.
void SettingsStore::loadRemoteSettings()
{
    const QString& r = SETTINGS_REMOTE_SECTION;
    SETTINGS_REMOTE_ENABLED =
        toBool(m_settings.value(at(r, SETTINGS_PARAMETER_REMOTE_ENABLED), false));
    loadText(m_settings, at(r, SETTINGS_PARAMETER_REMOTE_ADDRESS), SETTINGS_REMOTE_ADDRESS);
    const int port = m_settings.value(at(r, SETTINGS_PARAMETER_REMOTE_PORT), 0).toInt();
    if (port > 0 && port <= 65535)
        SETTINGS_REMOTE_PORT = port;
    loadText(m_settings, at(r, SETTINGS_PARAMETER_REMOTE_TOKEN), SETTINGS_REMOTE_TOKEN);
    SETTINGS_REMOTE_CONTROL =
        toBool(m_settings.value(at(r, SETTINGS_PARAMETER_REMOTE_CONTROL), false));
}

SettingsStore::PrintAreaValues SettingsStore::printArea(int id,
                                                        const PrintAreaValues& fallback) const
{
    const AreaKeys* k = areaKeys(id);
    if (!k)
        return fallback;
    const QString& s = SETTINGS_PRINT_AREA_SECTION;
    PrintAreaValues v;
    v.scale = double(
        m_settings.value(at(s, k->scale), QVariant::fromValue(float(fallback.scale))).toFloat());
    v.offsetX = m_settings.value(at(s, k->offsetX), fallback.offsetX).toInt();
    v.offsetY = m_settings.value(at(s, k->offsetY), fallback.offsetY).toInt();
    v.rotation =
        m_settings.value(at(s, k->rotation), QVariant::fromValue(fallback.rotation)).toFloat();
    // A value out of range (edited by hand, damaged) gives way to the area's built-in one.
    if (!(v.scale > 0.0 && v.scale <= MAX_AREA_SCALE)) {
        warnOutOfRange(m_settings, at(s, k->scale), QString::number(v.scale),
                       QStringLiteral("0 … %1 (above 0)").arg(MAX_AREA_SCALE),
                       QString::number(fallback.scale));
        v.scale = fallback.scale;
    }
    for (auto offset :
         {qMakePair(&v.offsetX, fallback.offsetX), qMakePair(&v.offsetY, fallback.offsetY)}) {
        if (std::abs(*offset.first) > MAX_AREA_OFFSET) {
            warnOutOfRange(m_settings, at(s, offset.first == &v.offsetX ? k->offsetX : k->offsetY),
                           QString::number(*offset.first),
                           QStringLiteral("-%1 … %1").arg(MAX_AREA_OFFSET),
                           QString::number(offset.second));
            *offset.first = offset.second;
        }
    }
    if (!(std::fabs(v.rotation) <= 360.0f)) {
        warnOutOfRange(m_settings, at(s, k->rotation), QString::number(double(v.rotation)),
                       QStringLiteral("-360 … 360 degrees"),
                       QString::number(double(fallback.rotation)));
        v.rotation = fallback.rotation;
    }
    return v;
}

void SettingsStore::setPrintArea(int id, const PrintAreaValues& values)
{
    const AreaKeys* k = areaKeys(id);
    // An id outside 0..4 is ignored without a message.
    if (!k)
        return;
    const QString& s = SETTINGS_PRINT_AREA_SECTION;
    m_settings.setValue(at(s, k->scale), values.scale);
    m_settings.setValue(at(s, k->offsetX), values.offsetX);
    m_settings.setValue(at(s, k->offsetY), values.offsetY);
    // Kept as a float variant, like the grid factor, so it reads back without rounding.
    m_settings.setValue(at(s, k->rotation), QVariant::fromValue(values.rotation));
}
