list(APPEND STRATIVA_CORE_SOURCES
    app/constants.h app/constants.cpp
    app/mainwindow.h app/mainwindow.cpp
)
