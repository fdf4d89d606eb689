# The window on top of everything: the main window and its page slots, the dialogs, the viewer.
list(APPEND STRATIVA_GUI_SOURCES
    gui/mainwindow.h gui/mainwindow.cpp
    gui/mainwindow_menu.cpp
    gui/mainwindow_model.cpp
    gui/mainwindow_placement.cpp
    gui/mainwindow_slicing.cpp
    gui/mainwindow_connection.cpp
    gui/mainwindow_calibration.cpp
    gui/mainwindow_printing.cpp
    gui/mainwindow_estimate.cpp
    gui/mainwindow_printstate.cpp
    gui/mainwindow_resume.cpp
    gui/mainwindow_exposure.cpp
    gui/mainwindow_languages.cpp
    gui/mainwindow_remote.cpp
    gui/readouttexts.h gui/readouttexts.cpp
    gui/mainwindow_gradients.cpp
    forms/mainwindow.ui
    forms/about.ui
    gui/gradientrun.h gui/gradientrun.cpp
    gui/settingswindow.h gui/settingswindow.cpp
    gui/settingswindow_databases.cpp
    gui/remotesettingsbox.h gui/remotesettingsbox.cpp
    gui/dialogsliceprogress.h gui/dialogsliceprogress.cpp
    forms/settingswindow.ui
    gui/stlviewer.h gui/stlviewer.cpp
    gui/usererrortext.h gui/usererrortext.cpp
    gui/updatemessage.h gui/updatemessage.cpp
)
