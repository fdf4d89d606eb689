add_executable(strativa-cli
    cli/main.cpp
    cli/cmd_info.h cli/cmd_info.cpp
    cli/cmd_slice.h cli/cmd_slice.cpp
    cli/cmd_gradient.h cli/cmd_gradient.cpp
)
target_link_libraries(strativa-cli PRIVATE strativa_engine)
# Only the libraries the commands use are loaded at start (start-up time of short commands).
target_link_options(strativa-cli PRIVATE -Wl,--as-needed)
