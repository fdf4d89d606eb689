# The window on top of everything: the main window and its page slots, the dialogs, the viewer.
list(APPEND STRATIVA_CORE_SOURCES
    gui/mainwindow.h gui/mainwindow.cpp
)
list(APPEND STRATIVA_CORE_SOURCES
    gui/stlviewer.h gui/stlviewer.cpp
)
