list(APPEND STRATIVA_ENGINE_SOURCES
    app/constants.h app/constants.cpp
    app/logger.h app/logger.cpp
    app/fileaccess.h app/fileaccess.cpp
    app/programfiles.h app/programfiles.cpp
)
# KeepAlive talks to the desktop (D-Bus, X11); the update check shows a message box.
list(APPEND STRATIVA_GUI_SOURCES
    app/keepalive.h app/keepalive.cpp
    app/updatechecker.h app/updatechecker.cpp
)
