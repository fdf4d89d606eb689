# The board simulator: a library for tests and other tools (BoardSimulator, a Trellion board on a
# pseudo-terminal) and the trellion-boardsim program that runs it from a terminal.
find_package(Threads REQUIRED)
add_library(trellion_boardsim_lib STATIC
    tools/boardsim/boardsimulator.h tools/boardsim/boardsimulator.cpp
    tools/boardsim/boardsimulator_p.h tools/boardsim/boardsimcontrol.cpp
    tools/boardsim/boardsimfaults.cpp
)
target_include_directories(trellion_boardsim_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(trellion_boardsim_lib PUBLIC strativa_engine Qt5::Core util Threads::Threads)

add_executable(trellion-boardsim tools/boardsim/main.cpp)
target_link_libraries(trellion-boardsim PRIVATE trellion_boardsim_lib)
