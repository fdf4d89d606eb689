list(APPEND STRATIVA_ENGINE_SOURCES
    model/stlreader.h model/stlreader.cpp
    model/stlmodelinstance.h model/stlmodelinstance.cpp
    model/numberformat.h model/numberformat.cpp
    model/resin.h model/resin.cpp
    model/modelinfo.h model/modelinfo.cpp
    model/scenerenderer.h model/scenerenderer.cpp
    model/offscreenscene.h model/offscreenscene.cpp
    resources/scene.qrc
)
