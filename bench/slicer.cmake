add_executable(bench_slicer bench_slicer.cpp)
target_link_libraries(bench_slicer PRIVATE strativa_engine benchmark::benchmark)
target_compile_definitions(bench_slicer PRIVATE
    STRATIVA_MODELS_DIR="${STRATIVA_MODELS_DIR}")

# The cut-only floor for bench/slice-vs-peers.sh: read and per-layer area on one thread.
add_executable(bench_cutfloor cutfloor.cpp)
target_link_libraries(bench_cutfloor PRIVATE strativa_engine)
