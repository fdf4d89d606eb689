# bench_guiblock: how long the GUI thread is ever held during connect, scan, pause, Extract,
# Reposition and abort on boards of 300 ms and 1 s per step (needs an X display: run it as
# tests/support/with-display.sh <build>/bench/bench_guiblock).
add_executable(bench_guiblock
    bench_guiblock.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/printrig.h
    ${CMAKE_SOURCE_DIR}/tests/support/printrig.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/printspeed.h)
target_link_libraries(bench_guiblock PRIVATE strativa_gui trellion_boardsim_lib)
