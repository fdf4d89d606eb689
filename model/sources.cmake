list(APPEND STRATIVA_ENGINE_SOURCES
    model/stlreader.h model/stlreader.cpp
    model/corethreads.h model/corethreads.cpp
    model/stlmodelinstance.h model/stlmodelinstance.cpp
    model/numberformat.h model/numberformat.cpp
)
