add_executable(strativa-cli
    cli/main.cpp
    cli/cmd_info.h cli/cmd_info.cpp
    cli/cmd_slice.h cli/cmd_slice.cpp
)
target_link_libraries(strativa-cli PRIVATE strativa_core)
