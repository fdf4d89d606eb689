list(APPEND STRATIVA_CORE_SOURCES
    settings/settingsglobals.h settings/settingsglobals.cpp
)
