list(APPEND STRATIVA_ENGINE_SOURCES
    printer/commands.h printer/commands.cpp
    printer/printareas.h printer/printareas.cpp
    printer/printareafit.h printer/printareafit.cpp
    printer/serialportmasterthread.h printer/serialportmasterthread.cpp
    printer/printtimings.h printer/printtimings.cpp
    printer/printer.h printer/printer.cpp printer/printerconnection.cpp
    printer/printerports.h printer/printerports.cpp
    printer/connectioncontrol.h printer/connectioncontrol.cpp
)
