# strativa-cli: one executable on the engine. --help, --version, info and print --estimate make
# no application object (no platform plugin is loaded for them); slice makes the GUI one for its
# thumbnail, gradient the core one, print the widgets' one for the projector (cli/main.cpp).
add_executable(strativa-cli
    cli/main.cpp
    cli/cmd_info.h cli/cmd_info.cpp
    cli/cmd_slice.h cli/cmd_slice.cpp
    cli/cmd_gradient.h cli/cmd_gradient.cpp
    cli/cmd_print.h cli/cmd_print.cpp
    cli/printjob.h cli/printjob.cpp
    cli/printoutput.h cli/printoutput.cpp
    cli/headlessprint.h cli/headlessprint.cpp
    cli/printserve.h cli/printserve.cpp
    cli/resumejob.h cli/resumejob.cpp
)
# The thumbnail of slice is drawn by the GL scene's offscreen renderer (strativa_scene); print
# shows the layers with the window library's projector and runs the window's print loop.
target_link_libraries(strativa-cli PRIVATE strativa_gui strativa_scene strativa_engine)
set_target_properties(strativa-cli PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
# Only the libraries the commands use are loaded at start (start-up time of info).
target_link_options(strativa-cli PRIVATE -Wl,--as-needed)
