strativa_add_test(tst_mainwindow SOURCES gui/tst_mainwindow.cpp gui/windowfixture.h DISPLAY
    TIMEOUT 120 LIBS trellion_boardsim_lib)
strativa_add_test(tst_screens SOURCES gui/tst_screens.cpp gui/windowfixture.h DISPLAY TIMEOUT 120)
target_compile_definitions(tst_screens PRIVATE
    STRATIVA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
strativa_add_test(tst_stlviewer SOURCES gui/tst_stlviewer.cpp DISPLAY)
strativa_add_test(tst_clithumbnail SOURCES gui/tst_clithumbnail.cpp DISPLAY)
target_compile_definitions(tst_clithumbnail PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(tst_clithumbnail strativa-cli)
strativa_add_test(tst_connection SOURCES gui/tst_connection.cpp gui/windowdriver.h
    gui/windowfixture.h DISPLAY TIMEOUT 180 LIBS trellion_boardsim_lib)
