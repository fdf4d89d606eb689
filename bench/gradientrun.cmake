# bench_gradientrun: a whole generation run of the PNG layer series on the projector screen,
# timed by stage (bench/bench-gradientrun.sh runs it on the two-screen display).
add_executable(bench_gradientrun ${CMAKE_CURRENT_SOURCE_DIR}/bench_gradientrun.cpp)
target_link_libraries(bench_gradientrun PRIVATE strativa_gui trellion_boardsim_lib)
target_compile_definitions(bench_gradientrun PRIVATE
    STRATIVA_MODELS_DIR="${STRATIVA_MODELS_DIR}")
