list(APPEND STRATIVA_ENGINE_SOURCES
    model/facet.h model/facet.cpp
    model/facetmath.h
    model/facetlist.h model/facetlist.cpp
    model/resinprices.h model/resinprices.cpp
    model/textscanner.h model/textscanner.cpp
    model/filebytes.h model/filebytes.cpp
    model/readerchunks.h model/readerchunks.cpp
    model/binaryrecords.h model/binaryrecords.cpp
    model/stlreader.h model/stlreader.cpp
    model/stlreader_ascii.cpp
    model/stlreader_binary.cpp
    model/stlreader_measures.cpp
    model/corethreads.h model/corethreads.cpp
    model/modelchecks.h model/modelchecks.cpp
    model/stlmodelinstance.h model/stlmodelinstance.cpp
    model/numberformat.h model/numberformat.cpp
    model/scenedraw.h model/scenedraw.cpp
    model/sceneworker.h model/sceneworker.cpp
    model/scenesplitter.h model/scenesplitter.cpp
    model/scenerenderer.h model/scenerenderer.cpp
    model/offscreenscene.h model/offscreenscene.cpp
    resources/scene.qrc
)
