# bench_remote: the print loop's light-on times with the remote page serving 500 connections
# against the same print without it (needs an X display: run it as
# tests/support/with-display.sh <build>/bench/bench_remote).
add_executable(bench_remote
    bench_remote.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/printrig.h
    ${CMAKE_SOURCE_DIR}/tests/support/printrig.cpp)
target_link_libraries(bench_remote PRIVATE strativa_gui trellion_boardsim_lib benchmark::benchmark)
