list(APPEND STRATIVA_CORE_SOURCES
    app/constants.h app/constants.cpp
    app/logger.h app/logger.cpp
    app/fileaccess.h app/fileaccess.cpp
    app/keepalive.h app/keepalive.cpp
    app/updatechecker.h app/updatechecker.cpp
)
