list(APPEND STRATIVA_ENGINE_SOURCES
    settings/settingsglobals.h settings/settingsglobals.cpp
    settings/resin.h settings/resin.cpp
    settings/settingsfile.h settings/settingsfile.cpp
    settings/settingsstore.h settings/settingsstore.cpp
    settings/devicedatabase.h settings/devicedatabase.cpp
    settings/movementtimes.h settings/movementtimes.cpp
)
