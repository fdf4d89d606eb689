# The GL scene: the model instances' GL side and vertex arrays, the renderer, the split-frame
# workers and the offscreen scene (strativa_scene, between the engine and the window library).
list(APPEND STRATIVA_SCENE_SOURCES
    scene/stlmodelinstance.h scene/stlmodelinstance.cpp scene/vertexarray.h scene/vertexarray.cpp
    scene/scenedraw.h scene/scenedraw.cpp scene/scenedraw_impl.h
    scene/partcanvas.h scene/partcanvas.cpp scene/sceneworker.h scene/sceneworker.cpp
    scene/workercontext.h scene/workercontext.cpp
    scene/scenesplitter.h scene/scenesplitter.cpp
    scene/scenerenderer.h scene/scenerenderer.cpp
    scene/offscreenscene.h scene/offscreenscene.cpp
    scene/pixelculling.h scene/pixelculling.cpp
    scene/thumbnailthread.h scene/thumbnailthread.cpp
    resources/scene.qrc
)
