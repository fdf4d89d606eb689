list(APPEND STRATIVA_ENGINE_SOURCES
    projector/printareas.h projector/printareas.cpp
    projector/printareafit.h projector/printareafit.cpp
)
list(APPEND STRATIVA_GUI_SOURCES
    projector/projector.h projector/projector.cpp
    projector/utils.h projector/utils.cpp
)
