list(APPEND STRATIVA_ENGINE_SOURCES
    model/facet.h model/facet.cpp
    model/facetlist.h model/facetlist.cpp
    model/readerchunks.h model/readerchunks.cpp
    model/stlreader.h model/stlreader.cpp
    model/stlreader_measures.cpp
    model/corethreads.h model/corethreads.cpp
    model/modelchecks.h model/modelchecks.cpp
    model/stlmodelinstance.h model/stlmodelinstance.cpp model/vertexarray.h model/vertexarray.cpp
    model/numberformat.h model/numberformat.cpp
    model/scenedraw.h model/scenedraw.cpp
    model/sceneworker.h model/sceneworker.cpp
    model/scenesplitter.h model/scenesplitter.cpp
    model/scenerenderer.h model/scenerenderer.cpp
    model/offscreenscene.h model/offscreenscene.cpp
    resources/scene.qrc
)
