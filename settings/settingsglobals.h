#pragma once
// Settings globals: settings.ini's section and key names, and the values loaded from it. Written
// only by the settings dialog (GUI thread); read everywhere, the timings also by the print thread.

#include <QString>

extern const QString SETTINGS_PRINTER_SECTION;    // "PrintSettings"
extern const QString SETTINGS_PROGRAM_SECTION;    // "ProgramSettings"
extern const QString SETTINGS_PNG_SECTION;        // "PNG_Settings"
extern const QString SETTINGS_PRINT_AREA_SECTION; // "Print_Areas_Settings"
extern const QString SETTINGS_REMOTE_SECTION;     // "RemoteSettings"

// PrintSettings keys
extern const QString SETTINGS_PARAMETER_PATH_STL;           // "path_stl"
extern const QString SETTINGS_PARAMETER_PATH_SLICED;        // "path_slicedmodels"
extern const QString SETTINGS_PARAMETER_DEF_PROJECTOR;      // "def_projector"
extern const QString SETTINGS_PARAMETER_DEF_RESIN;          // "def_resin"
extern const QString SETTINGS_PARAMETER_AUDIO_ENABLED;      // "audio_enabled"
extern const QString SETTINGS_PARAMETER_TOOLTIPS_ENABLED;   // "tooltips_enabled"
extern const QString SETTINGS_PARAMETER_LAST_RESIN_INDEX;   // "last_resin_index"
extern const QString SETTINGS_PARAMETER_ADDITIONAL_PORTS;   // "additional_ports"
extern const QString SETTINGS_PARAMETER_SCAN_PORT_PATTERNS; // "scan_port_patterns"
extern const QString SETTINGS_PARAMETER_MOVEMENT_MS;        // "movement_step_ms", per port
// ProgramSettings keys
extern const QString SETTINGS_PARAMETER_LANGUAGE;             // "language"
extern const QString SETTINGS_PARAMETER_GRID_FACTOR;          // "grid_scale_factor"
extern const QString SETTINGS_PARAMETER_GRID_FACTOR_READABLE; // "grid_scale_factor_readable"
extern const QString SETTINGS_PARAMETER_PRE_TIME;             // "pre_movement_time"
extern const QString SETTINGS_PARAMETER_WAIT_TIME;            // "frame_exposure_time"
extern const QString SETTINGS_PARAMETER_POST_TIME;            // "post_movement_time"
extern const QString SETTINGS_PARAMETER_BASE_TIME;            // "base_exposure_time"
extern const QString SETTINGS_PARAMETER_ADD_BASE;             // "add_base"
// PNG_Settings keys
extern const QString SETTINGS_PARAMETER_GRADIENTS_DISTANCE;        // "max_distance"
extern const QString SETTINGS_PARAMETER_GRADIENTS_STEPS_POWER;     // "steps_power"
extern const QString SETTINGS_PARAMETER_GRADIENTS_THICKEN_ENABLED; // "thicken_enabled"
// RemoteSettings keys: the remote page (watch and control a print from a browser)
extern const QString SETTINGS_PARAMETER_REMOTE_ENABLED; // "remote_enabled"
extern const QString SETTINGS_PARAMETER_REMOTE_ADDRESS; // "remote_address"
extern const QString SETTINGS_PARAMETER_REMOTE_PORT;    // "remote_port"
extern const QString SETTINGS_PARAMETER_REMOTE_TOKEN;   // "remote_token"
extern const QString SETTINGS_PARAMETER_REMOTE_CONTROL; // "remote_control"
// Print_Areas_Settings keys, N = 1, 2, 3, 4, XL
extern const QString SETTINGS_PARAMETER_PRINT_AREA_1_SCALE, SETTINGS_PARAMETER_PRINT_AREA_1_X,
    SETTINGS_PARAMETER_PRINT_AREA_1_Y, SETTINGS_PARAMETER_PRINT_AREA_1_ROTATION;
extern const QString SETTINGS_PARAMETER_PRINT_AREA_2_SCALE, SETTINGS_PARAMETER_PRINT_AREA_2_X,
    SETTINGS_PARAMETER_PRINT_AREA_2_Y, SETTINGS_PARAMETER_PRINT_AREA_2_ROTATION;
extern const QString SETTINGS_PARAMETER_PRINT_AREA_3_SCALE, SETTINGS_PARAMETER_PRINT_AREA_3_X,
    SETTINGS_PARAMETER_PRINT_AREA_3_Y, SETTINGS_PARAMETER_PRINT_AREA_3_ROTATION;
extern const QString SETTINGS_PARAMETER_PRINT_AREA_4_SCALE, SETTINGS_PARAMETER_PRINT_AREA_4_X,
    SETTINGS_PARAMETER_PRINT_AREA_4_Y, SETTINGS_PARAMETER_PRINT_AREA_4_ROTATION;
extern const QString SETTINGS_PARAMETER_PRINT_AREA_XL_SCALE, SETTINGS_PARAMETER_PRINT_AREA_XL_X,
    SETTINGS_PARAMETER_PRINT_AREA_XL_Y, SETTINGS_PARAMETER_PRINT_AREA_XL_ROTATION;

// Values (start values before settings.ini is read).
extern QString SETTINGS_DEF_PROJECTOR;          // "Generic Custom"
extern QString SETTINGS_DEF_RESIN;              // "Tenmora Standard Blend Black"
extern const QString SETTINGS_DEF_LANGUAGE;     // "FirstRun": no language was ever chosen
extern QString SETTINGS_LANGUAGE;               // "English"
extern bool SETTINGS_SOUNDS_ON;                 // false
extern bool SETTINGS_TOOLTIPS_ON;               // false
extern float SETTINGS_GRID_FACTOR;              // 4.0
extern int SETTINGS_WAIT_TIME;                  // 6000 ms, frame exposure
extern int SETTINGS_PRE_TIME;                   // 500 ms, before the layer movement
extern int SETTINGS_POST_TIME;                  // 1500 ms, after the layer movement
extern int SETTINGS_BASE_TIME;                  // 6000 ms, base exposure
extern int SETTINGS_GRADIENTS_DISTANCE;         // 15 px
extern int SETTINGS_GRADIENTS_STEPS_POWER;      // 1
extern bool SETTINGS_GRADIENTS_THICKEN_ENABLED; // false
extern bool SETTINGS_REMOTE_ENABLED;            // false: no server runs
extern QString SETTINGS_REMOTE_ADDRESS;         // "127.0.0.1"
extern int SETTINGS_REMOTE_PORT;                // 8765
extern QString SETTINGS_REMOTE_TOKEN;           // "": made when the page is first switched on
extern bool SETTINGS_REMOTE_CONTROL;            // false: the page only watches
