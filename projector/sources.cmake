list(APPEND STRATIVA_GUI_SOURCES
    projector/projector.h projector/projector.cpp
    projector/utils.h projector/utils.cpp
    projector/keepalive.h projector/keepalive.cpp
)
