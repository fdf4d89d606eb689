# bench_viewer: scene viewer load-to-first-frame and orbit frame times on benchy and benchy5,
# next to `strativa-cli info` on benchy5. Needs a display: bench/bench-viewer.sh.
add_executable(bench_viewer bench_viewer.cpp)
target_link_libraries(bench_viewer PRIVATE strativa_gui)
target_compile_definitions(bench_viewer PRIVATE
    STRATIVA_MODELS_DIR="${CMAKE_SOURCE_DIR}/../shared/models"
    STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(bench_viewer strativa-cli)
