list(APPEND STRATIVA_ENGINE_SOURCES
    model/stlreader.h model/stlreader.cpp
    model/modelchecks.h model/modelchecks.cpp
    model/stlmodelinstance.h model/stlmodelinstance.cpp
    model/numberformat.h model/numberformat.cpp
    model/resin.h model/resin.cpp
    model/modelinfo.h model/modelinfo.cpp
)
