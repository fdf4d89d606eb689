list(APPEND STRATIVA_ENGINE_SOURCES
    app/constants.h app/constants.cpp
    app/logger.h app/logger.cpp
    app/fileaccess.h app/fileaccess.cpp
    app/singleinstance.h app/singleinstance.cpp
    app/programfiles.h app/programfiles.cpp
    app/packagemarkers.h app/packagemarkers.cpp
    app/updatereply.h app/updatereply.cpp
    app/updatechecker.h app/updatechecker.cpp
    app/pngbytes.h app/pngbytes.cpp
)
