list(APPEND STRATIVA_ENGINE_SOURCES
    model/facet.h model/facet.cpp
    model/facetlist.h model/facetlist.cpp
    model/readerchunks.h model/readerchunks.cpp
    model/stlreader.h model/stlreader.cpp
    model/stlreader_measures.cpp
    model/corethreads.h model/corethreads.cpp
    model/modelchecks.h model/modelchecks.cpp
    model/numberformat.h model/numberformat.cpp
    model/modelinfo.h model/modelinfo.cpp
    model/resincosts.h model/resincosts.cpp
)
