list(APPEND STRATIVA_CORE_SOURCES
    slicer/layerpackage.h slicer/layerpackage.cpp
)
