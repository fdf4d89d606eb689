# bench_stlreader: STLReader throughput on the shared models and a generated 1M-facet ASCII file,
# next to a plain read of the same bytes. Run in a Release build (bench/bench-stlreader.sh).
add_executable(bench_stlreader ${CMAKE_CURRENT_SOURCE_DIR}/bench_stlreader.cpp)
target_link_libraries(bench_stlreader PRIVATE strativa_engine benchmark::benchmark)
target_compile_definitions(bench_stlreader PRIVATE
    STRATIVA_MODELS_DIR="${STRATIVA_MODELS_DIR}")
