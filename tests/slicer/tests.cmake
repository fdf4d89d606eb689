add_library(strativa_slicertest STATIC
    slicer/referenceslicer.h slicer/referenceslicer.cpp
    slicer/slicermeshes.h slicer/slicermeshes.cpp
    slicer/fastrun.h
    slicer/svglayers.h slicer/svglayers.cpp
    slicer/modelrun.h slicer/modelrun.cpp
    slicer/gradientreference.h slicer/gradientreference.cpp)
target_link_libraries(strativa_slicertest PUBLIC strativa_gui strativa_testsupport Qt5::Test)

strativa_add_test(tst_slicegeometry SOURCES slicer/tst_slicegeometry.cpp
    LIBS strativa_slicertest)
strativa_add_test(tst_layerpipeline SOURCES slicer/tst_layerpipeline.cpp TIMEOUT 600
    LIBS strativa_slicertest)
strativa_add_test(tst_slicerun SOURCES slicer/tst_slicerun.cpp)
strativa_add_test(tst_slicemodels SOURCES slicer/tst_slicemodels.cpp TIMEOUT 600
    LIBS strativa_slicertest)
strativa_add_test(tst_slicearea SOURCES slicer/tst_slicearea.cpp TIMEOUT 600
    LIBS strativa_slicertest)
strativa_add_test(tst_layerpackage SOURCES slicer/tst_layerpackage.cpp)
strativa_add_test(tst_gradient SOURCES slicer/tst_gradient.cpp TIMEOUT 600
    LIBS strativa_slicertest)
strativa_add_test(tst_packagereader SOURCES slicer/tst_packagereader.cpp)
strativa_add_test(tst_layercount SOURCES slicer/tst_layercount.cpp)
strativa_add_test(tst_slicevolume SOURCES slicer/tst_slicevolume.cpp TIMEOUT 600
    LIBS strativa_slicertest)
