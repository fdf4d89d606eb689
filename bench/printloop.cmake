# bench_printloop: timing of the print loop against the board simulator (needs an X display:
# run it as tests/support/with-display.sh <build>/bench/bench_printloop).
add_executable(bench_printloop
    bench_printloop.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/printrig.h
    ${CMAKE_SOURCE_DIR}/tests/support/printrig.cpp)
target_link_libraries(bench_printloop PRIVATE strativa_gui trellion_boardsim_lib benchmark::benchmark)
