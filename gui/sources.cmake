# The window on top of everything: the main window and its page slots, the dialogs, the viewer.
list(APPEND STRATIVA_GUI_SOURCES
    gui/mainwindow.h gui/mainwindow.cpp
    gui/settingswindow.h gui/settingswindow.cpp
    gui/settingswindow_databases.cpp
    gui/dialogsliceprogress.h gui/dialogsliceprogress.cpp
    forms/settingswindow.ui
)
