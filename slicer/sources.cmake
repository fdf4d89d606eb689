list(APPEND STRATIVA_ENGINE_SOURCES
    slicer/layerpackage.h slicer/layerpackage.cpp
    slicer/packagereader.h slicer/packagereader.cpp
    slicer/freespace.h slicer/freespace.cpp
    slicer/layercount.h slicer/layercount.cpp
    slicer/gradient.h slicer/gradient.cpp
    slicer/slicer.h slicer/slicer.cpp
    slicer/slicerfiles.h slicer/slicerfiles.cpp
    slicer/sliceprogress.h
    slicer/segment.h slicer/segment.cpp
    slicer/slicegeometry.h slicer/slicegeometry.cpp
    slicer/endpointindex.h slicer/endpointindex.cpp
    slicer/facetschedule.h slicer/facetschedule.cpp
    slicer/svgtext.h slicer/svgtext.cpp
    slicer/layerslicer.h slicer/layerslicer.cpp
    slicer/hollowarea.h slicer/hollowarea.cpp
    slicer/layerpipeline.h slicer/layerpipeline.cpp
)
