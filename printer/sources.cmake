list(APPEND STRATIVA_CORE_SOURCES
    printer/commands.h printer/commands.cpp
)
