list(APPEND STRATIVA_CORE_SOURCES
    slicer/layerpackage.h slicer/layerpackage.cpp
    slicer/utils.h slicer/utils.cpp
)
