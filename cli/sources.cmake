# strativa-cli is two pieces, so that its short commands start without loading Qt:
#   strativa-cli                  the executable: main, --help, --version and info (text and
#                                 --json), on strativa_meshcore and the C++ library alone;
#   strativa-cli-commands.so      the commands that need Qt (slice, gradient) on the whole
#                                 engine, in a module beside the executable (build folder and
#                                 installed program folder alike), loaded with dlopen only when
#                                 one of them runs.
# The executable looks for the module beside itself only (no run path), so a copy of it elsewhere
# needs the module copied beside it too.
set(STRATIVA_CLI_MODULE strativa-cli-commands.so)

add_library(strativa-cli-commands MODULE
    cli/commands.cpp
    cli/cmd_slice.h cli/cmd_slice.cpp
    cli/cmd_gradient.h cli/cmd_gradient.cpp
)
target_link_libraries(strativa-cli-commands PRIVATE strativa_scene)
set_target_properties(strativa-cli-commands PROPERTIES
    PREFIX "" OUTPUT_NAME strativa-cli-commands SUFFIX ".so" CXX_VISIBILITY_PRESET hidden)
# Only the entry point is exported; the engine's symbols stay inside the module.
target_link_options(strativa-cli-commands PRIVATE -Wl,--as-needed -Wl,--exclude-libs,ALL)

add_executable(strativa-cli
    cli/main.cpp
    cli/cmd_info.h cli/cmd_info.cpp
)
target_link_libraries(strativa-cli PRIVATE strativa_meshcore ${CMAKE_DL_LIBS})
target_compile_definitions(strativa-cli PRIVATE
    STRATIVA_VERSION="${PROJECT_VERSION}" STRATIVA_CLI_MODULE="${STRATIVA_CLI_MODULE}")
set_target_properties(strativa-cli PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
# Only the libraries the executable uses are loaded at start (start-up time of short commands).
target_link_options(strativa-cli PRIVATE -Wl,--as-needed -static-libstdc++ -static-libgcc)
# Building the command line builds both pieces.
add_dependencies(strativa-cli strativa-cli-commands)
