strativa_add_test(tst_remoteserver SOURCES remote/tst_remoteserver.cpp remote/rawhttp.h)
strativa_add_test(tst_remotepage SOURCES remote/tst_remotepage.cpp remote/rawhttp.h
    gui/windowdriver.h gui/windowfixture.h gui/packagefixture.h DISPLAY TIMEOUT 180
    LIBS trellion_boardsim_lib)
target_compile_definitions(tst_remotepage PRIVATE
    STRATIVA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
