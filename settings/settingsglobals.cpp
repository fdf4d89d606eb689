#include "settings/settingsglobals.h"

// A const at namespace scope is private to its file by default; the extern declarations in the
// included header are what let other files link to these strings.
const QString SETTINGS_PRINTER_SECTION = QStringLiteral("PrintSettings");
const QString SETTINGS_PROGRAM_SECTION = QStringLiteral("ProgramSettings");
const QString SETTINGS_PNG_SECTION = QStringLiteral("PNG_Settings");
const QString SETTINGS_PRINT_AREA_SECTION = QStringLiteral("Print_Areas_Settings");

const QString SETTINGS_PARAMETER_PATH_STL = QStringLiteral("path_stl");
const QString SETTINGS_PARAMETER_PATH_SLICED = QStringLiteral("path_slicedmodels");
const QString SETTINGS_PARAMETER_DEF_PROJECTOR = QStringLiteral("def_projector");
const QString SETTINGS_PARAMETER_DEF_RESIN = QStringLiteral("def_resin");
const QString SETTINGS_PARAMETER_AUDIO_ENABLED = QStringLiteral("audio_enabled");
const QString SETTINGS_PARAMETER_TOOLTIPS_ENABLED = QStringLiteral("tooltips_enabled");
const QString SETTINGS_PARAMETER_LAST_RESIN_INDEX = QStringLiteral("last_resin_index");
const QString SETTINGS_PARAMETER_ADDITIONAL_PORTS = QStringLiteral("additional_ports");
const QString SETTINGS_PARAMETER_SCAN_PORT_PATTERNS = QStringLiteral("scan_port_patterns");
const QString SETTINGS_PARAMETER_MOVEMENT_MS = QStringLiteral("movement_step_ms");
const QString SETTINGS_PARAMETER_LANGUAGE = QStringLiteral("language");
const QString SETTINGS_PARAMETER_GRID_FACTOR = QStringLiteral("grid_scale_factor");
const QString SETTINGS_PARAMETER_GRID_FACTOR_READABLE =
    QStringLiteral("grid_scale_factor_readable");
const QString SETTINGS_PARAMETER_PRE_TIME = QStringLiteral("pre_movement_time");
const QString SETTINGS_PARAMETER_WAIT_TIME = QStringLiteral("frame_exposure_time");
const QString SETTINGS_PARAMETER_POST_TIME = QStringLiteral("post_movement_time");
const QString SETTINGS_PARAMETER_BASE_TIME = QStringLiteral("base_exposure_time");
const QString SETTINGS_PARAMETER_ADD_BASE = QStringLiteral("add_base");
const QString SETTINGS_PARAMETER_GRADIENTS_DISTANCE = QStringLiteral("max_distance");
const QString SETTINGS_PARAMETER_GRADIENTS_STEPS_POWER = QStringLiteral("steps_power");
const QString SETTINGS_PARAMETER_GRADIENTS_THICKEN_ENABLED = QStringLiteral("thicken_enabled");

// The number is one more than the area id: area_1 belongs to id 0 and area_4 to id 3, while id 4
// uses XL.
const QString SETTINGS_PARAMETER_PRINT_AREA_1_SCALE = QStringLiteral("area_1_scale");
const QString SETTINGS_PARAMETER_PRINT_AREA_1_X = QStringLiteral("area_1_offset_x");
const QString SETTINGS_PARAMETER_PRINT_AREA_1_Y = QStringLiteral("area_1_offset_y");
const QString SETTINGS_PARAMETER_PRINT_AREA_1_ROTATION = QStringLiteral("area_1_rotation");
const QString SETTINGS_PARAMETER_PRINT_AREA_2_SCALE = QStringLiteral("area_2_scale");
const QString SETTINGS_PARAMETER_PRINT_AREA_2_X = QStringLiteral("area_2_offset_x");
const QString SETTINGS_PARAMETER_PRINT_AREA_2_Y = QStringLiteral("area_2_offset_y");
const QString SETTINGS_PARAMETER_PRINT_AREA_2_ROTATION = QStringLiteral("area_2_rotation");
const QString SETTINGS_PARAMETER_PRINT_AREA_3_SCALE = QStringLiteral("area_3_scale");
const QString SETTINGS_PARAMETER_PRINT_AREA_3_X = QStringLiteral("area_3_offset_x");
const QString SETTINGS_PARAMETER_PRINT_AREA_3_Y = QStringLiteral("area_3_offset_y");
const QString SETTINGS_PARAMETER_PRINT_AREA_3_ROTATION = QStringLiteral("area_3_rotation");
const QString SETTINGS_PARAMETER_PRINT_AREA_4_SCALE = QStringLiteral("area_4_scale");
const QString SETTINGS_PARAMETER_PRINT_AREA_4_X = QStringLiteral("area_4_offset_x");
const QString SETTINGS_PARAMETER_PRINT_AREA_4_Y = QStringLiteral("area_4_offset_y");
const QString SETTINGS_PARAMETER_PRINT_AREA_4_ROTATION = QStringLiteral("area_4_rotation");
const QString SETTINGS_PARAMETER_PRINT_AREA_XL_SCALE = QStringLiteral("area_XL_scale");
const QString SETTINGS_PARAMETER_PRINT_AREA_XL_X = QStringLiteral("area_XL_offset_x");
const QString SETTINGS_PARAMETER_PRINT_AREA_XL_Y = QStringLiteral("area_XL_offset_y");
const QString SETTINGS_PARAMETER_PRINT_AREA_XL_ROTATION = QStringLiteral("area_XL_rotation");

QString SETTINGS_DEF_PROJECTOR = QStringLiteral("Generic Custom");
QString SETTINGS_DEF_RESIN = QStringLiteral("Tenmora Standard Blend Black");
const QString SETTINGS_DEF_LANGUAGE = QStringLiteral("FirstRun");
// Stays "English" only while no language is stored: a newly created file holds "FirstRun", and
// loading copies that text here.
QString SETTINGS_LANGUAGE = QStringLiteral("English");
bool SETTINGS_SOUNDS_ON = false;
// Start value only. A new file stores true for this key, so the load that creates it switches
// tooltips on.
bool SETTINGS_TOOLTIPS_ON = false;
float SETTINGS_GRID_FACTOR = 4.0f;
// Also the exposure time Resin::time gives for an area id outside 0..4, so a loaded value changes
// that result too.
int SETTINGS_WAIT_TIME = 6000;
int SETTINGS_PRE_TIME = 500;
int SETTINGS_POST_TIME = 1500;
int SETTINGS_BASE_TIME = 6000;
// The three gradient values serve as their own defaults on loading, so an absent key leaves them
// as they are.
int SETTINGS_GRADIENTS_DISTANCE = 15;
int SETTINGS_GRADIENTS_STEPS_POWER = 1;
bool SETTINGS_GRADIENTS_THICKEN_ENABLED = false;
