# The whole workflow on the real window, two screens and the plain board simulator.
strativa_add_test(tst_workflow SOURCES e2e/tst_workflow.cpp gui/windowdriver.h gui/windowfixture.h
    DISPLAY TIMEOUT 300 LIBS trellion_boardsim_lib)
target_compile_definitions(tst_workflow PRIVATE
    STRATIVA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
