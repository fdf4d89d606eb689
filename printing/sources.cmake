list(APPEND STRATIVA_GUI_SOURCES
    printing/printmodel.h printing/printmodel.cpp
    printing/printthread.h printing/printthread.cpp
    printing/printsession.h printing/printsession.cpp
)
list(APPEND STRATIVA_ENGINE_SOURCES
    printing/exposuretable.h printing/exposuretable.cpp
    printing/printruncontrol.h printing/printruncontrol.cpp
    printing/printcontrols.h printing/printcontrols.cpp
    printing/modelinfo.h printing/modelinfo.cpp
    printing/printevent.h printing/printevent.cpp
)
