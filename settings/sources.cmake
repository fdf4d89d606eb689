list(APPEND STRATIVA_CORE_SOURCES
    settings/settingsglobals.h settings/settingsglobals.cpp
    settings/settingsfile.h settings/settingsfile.cpp
    settings/settingswindow.h settings/settingswindow.cpp
    settings/settingswindow_databases.cpp
    forms/settingswindow.ui
)
