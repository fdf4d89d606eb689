list(APPEND STRATIVA_GUI_SOURCES
    printing/printmodel.h printing/printmodel.cpp
    printing/printthread.h printing/printthread.cpp printing/printthread_loop.cpp
    printing/printthread_faults.cpp
    printing/exposuretable.h printing/exposuretable.cpp
    printing/printruncontrol.h printing/printruncontrol.cpp
    printing/printcontrols.h printing/printcontrols.cpp
    printing/printjournal.h printing/printjournal.cpp
    printing/printresume.h printing/printresume.cpp
    printing/printsession.h printing/printsession.cpp
    printing/printevent.h printing/printevent.cpp
    printing/resinusage.h printing/resinusage.cpp
    printing/printestimate.h printing/printestimate.cpp
    printing/printprogress.h printing/printprogress.cpp
    printing/layertimings.h printing/layertimings.cpp
)
