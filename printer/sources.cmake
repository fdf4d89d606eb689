list(APPEND STRATIVA_CORE_SOURCES
    printer/commands.h printer/commands.cpp
    printer/serialportmasterthread.h printer/serialportmasterthread.cpp
    printer/printer.h printer/printer.cpp
    printer/printerports.h printer/printerports.cpp
)
