# bench_estimate: the print estimate against the real time of prints on the plain board simulator
# (needs an X display: run it as tests/support/with-display.sh <build>/bench/bench_estimate 300).
add_executable(bench_estimate
    bench_estimate.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/printrig.h
    ${CMAKE_SOURCE_DIR}/tests/support/printrig.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/printspeed.h)
target_link_libraries(bench_estimate PRIVATE strativa_gui trellion_boardsim_lib)
