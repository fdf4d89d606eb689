# bench_gradient: shading one projector-sized layer image of benchy5, the fast form next to the
# plain pixel-by-pixel window scan (the tests' reference). Run in a Release build
# (bench/bench-gradient.sh).
add_executable(bench_gradient ${CMAKE_CURRENT_SOURCE_DIR}/bench_gradient.cpp
    ${CMAKE_SOURCE_DIR}/tests/slicer/gradientreference.h
    ${CMAKE_SOURCE_DIR}/tests/slicer/gradientreference.cpp)
target_link_libraries(bench_gradient PRIVATE strativa_engine benchmark::benchmark)
target_compile_definitions(bench_gradient PRIVATE
    STRATIVA_MODELS_DIR="${STRATIVA_MODELS_DIR}")
