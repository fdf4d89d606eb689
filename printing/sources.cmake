list(APPEND STRATIVA_CORE_SOURCES
    printing/printmodel.h printing/printmodel.cpp
    printing/printthread.h printing/printthread.cpp
)
