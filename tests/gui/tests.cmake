strativa_add_test(tst_mainwindow SOURCES gui/tst_mainwindow.cpp gui/windowfixture.h DISPLAY
    TIMEOUT 120 LIBS trellion_boardsim_lib)
strativa_add_test(tst_screens SOURCES gui/tst_screens.cpp gui/windowfixture.h DISPLAY TIMEOUT 120)
target_compile_definitions(tst_screens PRIVATE
    STRATIVA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
