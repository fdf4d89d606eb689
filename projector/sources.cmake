list(APPEND STRATIVA_CORE_SOURCES
    projector/printareas.h projector/printareas.cpp
    projector/projector.h projector/projector.cpp
)
