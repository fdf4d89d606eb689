# strativa-cli: one executable on the engine. --help, --version and info make no application
# object (no platform plugin is loaded for them); slice makes the GUI one for its thumbnail,
# gradient the core one (cli/main.cpp).
add_executable(strativa-cli
    cli/main.cpp
    cli/cmd_info.h cli/cmd_info.cpp
    cli/cmd_slice.h cli/cmd_slice.cpp
    cli/cmd_gradient.h cli/cmd_gradient.cpp
)
# The thumbnail of slice is drawn by the GL scene's offscreen renderer (strativa_scene).
target_link_libraries(strativa-cli PRIVATE strativa_scene strativa_engine)
set_target_properties(strativa-cli PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
# Only the libraries the commands use are loaded at start (start-up time of info).
target_link_options(strativa-cli PRIVATE -Wl,--as-needed)
