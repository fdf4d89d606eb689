# strativa_meshcore: the bottom of the tree, standard C++17 and POSIX only (no Qt, nothing above
# meshcore/ included). The facet types and their maths, the STL reading (the type test, the ASCII
# text scanner, the binary records read in chunks through a task runner), the centring, the
# measures and the texts that say why a model cannot be used. strativa_engine's STLReader (and
# strativa-cli info, on a file name's bytes) runs it with a task runner on the engine's thread
# pool.
add_library(strativa_meshcore STATIC
    meshcore/meshfacet.h meshcore/meshfacet.cpp
    meshcore/facetmath.h
    meshcore/resinprices.h meshcore/resinprices.cpp
    meshcore/cpucount.h meshcore/cpucount.cpp
    meshcore/hugepages.h meshcore/hugepages.cpp
    meshcore/taskrunner.h meshcore/taskrunner.cpp
    meshcore/fatalerror.h meshcore/fatalerror.cpp
    meshcore/filebytes.h meshcore/filebytes.cpp
    meshcore/textscanner.h meshcore/textscanner.cpp
    meshcore/binaryrecords.h meshcore/binaryrecords.cpp
    meshcore/stlparse.h meshcore/stlparse.cpp
    meshcore/measures.h meshcore/measures.cpp
)
target_include_directories(strativa_meshcore PUBLIC ${CMAKE_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(strativa_meshcore PUBLIC Threads::Threads)
set_target_properties(strativa_meshcore PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
# -fno-math-errno: square roots inline (the results are the same; only errno is not set).
target_compile_options(strativa_meshcore PRIVATE -fno-math-errno)
