// libFuzzer target: one settings.ini read the way the program reads it: the settings store's
// load (every key into the globals, the print areas), every key of the four sections with its
// fallback and conversion, the read-only reader of the command line and the port scan's
// "additional_ports". As in the program, a file that SettingsFile::isReadable refuses is not
// handed to the settings library.
#include "bench/fuzz/fuzzinput.h"
#include "printer/printerports.h"
#include "settings/settingsfile.h"
#include "settings/settingsglobals.h"
#include "settings/settingsstore.h"

#include <QSettings>
#include <QVariant>

// Pointers to the key names instead of copies, so the table does not depend on those globals being
// constructed before it.
static const QString* const TEXT_KEYS[] = {
    &SETTINGS_PARAMETER_PATH_STL, &SETTINGS_PARAMETER_PATH_SLICED,
    &SETTINGS_PARAMETER_DEF_PROJECTOR, &SETTINGS_PARAMETER_DEF_RESIN, &SETTINGS_PARAMETER_LANGUAGE};
// Each of these is put through all four conversions below, whichever type the program uses for it.
static const QString* const NUMBER_KEYS[] = {&SETTINGS_PARAMETER_AUDIO_ENABLED,
                                             &SETTINGS_PARAMETER_TOOLTIPS_ENABLED,
                                             &SETTINGS_PARAMETER_LAST_RESIN_INDEX,
                                             &SETTINGS_PARAMETER_GRID_FACTOR,
                                             &SETTINGS_PARAMETER_PRE_TIME,
                                             &SETTINGS_PARAMETER_WAIT_TIME,
                                             &SETTINGS_PARAMETER_POST_TIME,
                                             &SETTINGS_PARAMETER_BASE_TIME,
                                             &SETTINGS_PARAMETER_ADD_BASE,
                                             &SETTINGS_PARAMETER_GRADIENTS_DISTANCE,
                                             &SETTINGS_PARAMETER_GRADIENTS_STEPS_POWER,
                                             &SETTINGS_PARAMETER_GRADIENTS_THICKEN_ENABLED,
                                             &SETTINGS_PARAMETER_PRINT_AREA_1_SCALE,
                                             &SETTINGS_PARAMETER_PRINT_AREA_1_X,
                                             &SETTINGS_PARAMETER_PRINT_AREA_1_Y,
                                             &SETTINGS_PARAMETER_PRINT_AREA_1_ROTATION,
                                             &SETTINGS_PARAMETER_PRINT_AREA_XL_SCALE,
                                             &SETTINGS_PARAMETER_PRINT_AREA_XL_ROTATION};

// The same input passes through two stages: the settings store first, then, if the file counts as
// readable, direct lookups and the two standalone readers. Results are discarded, as a finding
// shows itself as a crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers take a path and not a buffer, so the input has to become a file first.
    const QString path = FuzzInput::write(QStringLiteral("settings.ini"), data, size);
    const QString sections[] = {SETTINGS_PRINTER_SECTION, SETTINGS_PROGRAM_SECTION,
                                SETTINGS_PNG_SECTION, SETTINGS_PRINT_AREA_SECTION};
    {
        // The inner block destroys the store before the file is opened again below.
        SettingsStore store(path);
        store.load();
        // Ids 0 to 4 are asked for with default-constructed values as the fallback.
        for (int id = 0; id < 5; ++id)
            (void)store.printArea(id, SettingsStore::PrintAreaValues());
        (void)store.additionalPorts();
    }
    QString reason;
    // A refused file ends here, so the standalone readers at the end are not run on it either.
    if (!SettingsFile::isReadable(path, reason))
        return 0;
    {
        const QSettings s(path, QSettings::IniFormat);
        // Every key is looked up in every section, whether or not it belongs there: 4 sections by
        // 5 text and 18 number keys make 92 lookups.
        for (const QString& section : sections) {
            // A value with unquoted commas is read as a string list, and toString gives an empty
            // string for a list of several elements.
            for (const QString* key : TEXT_KEYS)
                (void)s.value(section + QLatin1Char('/') + *key, QStringLiteral("UNDEFINED"))
                    .toString();
            for (const QString* key : NUMBER_KEYS) {
                // A missing key yields the number -1, which converts to true as a bool; text such
                // as "abc" converts to 0 as a number but also to true.
                const QVariant v = s.value(section + QLatin1Char('/') + *key, -1);
                (void)v.toInt();
                (void)v.toFloat();
                (void)v.toDouble();
                (void)v.toBool();
            }
        }
        (void)s.allKeys();
    }
    (void)SettingsFile::readParameter(path, SETTINGS_PARAMETER_PATH_SLICED,
                                      SETTINGS_PRINTER_SECTION, QStringLiteral("UNDEFINED"));
    (void)PrinterPorts::additionalPortEntries(path);
    // Zero is returned on both ways out, which lets libFuzzer keep refused inputs in its corpus as
    // well.
    return 0;
}
