strativa_add_test(tst_settingswindow SOURCES gui/tst_settingswindow.cpp)
strativa_add_test(tst_mainwindow SOURCES gui/tst_mainwindow.cpp gui/windowfixture.h DISPLAY
    TIMEOUT 120 LIBS trellion_boardsim_lib)
strativa_add_test(tst_screens SOURCES gui/tst_screens.cpp gui/textsfit.h gui/windowfixture.h DISPLAY TIMEOUT 120)
target_compile_definitions(tst_screens PRIVATE
    STRATIVA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
strativa_add_test(tst_modelpage SOURCES gui/tst_modelpage.cpp gui/windowfixture.h DISPLAY
    TIMEOUT 180)
target_compile_definitions(tst_modelpage PRIVATE
    STRATIVA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
strativa_add_test(tst_stlviewer SOURCES gui/tst_stlviewer.cpp DISPLAY)
strativa_add_test(tst_clithumbnail SOURCES gui/tst_clithumbnail.cpp DISPLAY)
target_compile_definitions(tst_clithumbnail PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(tst_clithumbnail strativa-cli)
foreach(layout "" onescreen wrongres)
    set(args)
    set(name tst_gradientwindow)
    if(layout STREQUAL "onescreen")
        set(args XVFB_ARGS --one-screen)
        set(name tst_gradientwindow_onescreen)
    elseif(layout STREQUAL "wrongres")
        set(args XVFB_ARGS --layout "-screen 0 1280x800x24 -screen 1 1920x1200x24")
        set(name tst_gradientwindow_wrongres)
    endif()
    strativa_add_test(${name} SOURCES gui/tst_gradientwindow.cpp gui/windowfixture.h DISPLAY
        TIMEOUT 180 LIBS trellion_boardsim_lib ${args})
endforeach()
strativa_add_test(tst_slicing SOURCES gui/tst_slicing.cpp gui/windowfixture.h DISPLAY TIMEOUT 180)
strativa_add_test(tst_connection SOURCES gui/tst_connection.cpp gui/windowdriver.h
    gui/windowfixture.h DISPLAY TIMEOUT 180 LIBS trellion_boardsim_lib)
strativa_add_test(tst_calibration_onescreen SOURCES gui/tst_calibrationscreens.cpp
    gui/windowdriver.h gui/windowfixture.h gui/packagefixture.h DISPLAY
    LIBS trellion_boardsim_lib XVFB_ARGS --one-screen)
target_compile_definitions(tst_calibration_onescreen PRIVATE STRATIVA_ONE_SCREEN)
strativa_add_test(tst_calibration_wrongres SOURCES gui/tst_calibrationscreens.cpp
    gui/windowdriver.h gui/windowfixture.h gui/packagefixture.h DISPLAY
    LIBS trellion_boardsim_lib XVFB_ARGS --layout "-screen 0 1280x800x24 -screen 1 1920x1200x24")
# Printing from the window, built twice, each with a part of the cases, run side by side.
foreach(part 1 2)
    strativa_add_test(tst_printrun_${part} SOURCES gui/tst_printrun.cpp gui/windowdriver.h
        gui/windowfixture.h gui/packagefixture.h DISPLAY TIMEOUT 180 LIBS trellion_boardsim_lib)
    target_compile_definitions(tst_printrun_${part} PRIVATE STRATIVA_PRINTRUN_PART=${part})
endforeach()
# The languages: on a system locale it_IT (the program reads it from the environment), and the
# first run once more on the C locale, which names no language.
strativa_add_test(tst_languages SOURCES gui/tst_languages.cpp gui/textsfit.h gui/windowfixture.h
    DISPLAY TIMEOUT 180)
target_compile_definitions(tst_languages PRIVATE
    STRATIVA_LOCALIZATION_DIR="${STRATIVA_LOCALIZATION_DIR}"
    STRATIVA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
add_dependencies(tst_languages strativa_translations)
set_tests_properties(tst_languages PROPERTIES ENVIRONMENT "LC_ALL=it_IT.UTF-8")
add_test(NAME tst_languages_c
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh
            ${CMAKE_SOURCE_DIR}/tests/support/with-display.sh $<TARGET_FILE:tst_languages> firstRun)
set_tests_properties(tst_languages_c PROPERTIES LABELS display TIMEOUT 120 ENVIRONMENT "LC_ALL=C")
strativa_add_test(tst_secondstart SOURCES gui/tst_secondstart.cpp gui/windowfixture.h DISPLAY
    TIMEOUT 60)
strativa_add_test(tst_usererrortext SOURCES gui/tst_usererrortext.cpp)
strativa_add_test(tst_calibration SOURCES gui/tst_calibration.cpp gui/windowdriver.h
    gui/windowfixture.h gui/packagefixture.h gui/textsfit.h DISPLAY TIMEOUT 180
    LIBS trellion_boardsim_lib)
target_compile_definitions(tst_calibration PRIVATE
    STRATIVA_LOCALIZATION_DIR="${STRATIVA_LOCALIZATION_DIR}"
    STRATIVA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
add_dependencies(tst_calibration strativa_translations)
strativa_add_test(tst_gradientrun SOURCES gui/tst_gradientrun.cpp DISPLAY
    LIBS strativa_slicertest)
strativa_add_test(tst_printresumewindow SOURCES gui/tst_printresumewindow.cpp gui/windowdriver.h
    gui/windowfixture.h gui/packagefixture.h gui/textsfit.h DISPLAY TIMEOUT 180
    LIBS trellion_boardsim_lib)
target_compile_definitions(tst_printresumewindow PRIVATE
    STRATIVA_LOCALIZATION_DIR="${STRATIVA_LOCALIZATION_DIR}"
    STRATIVA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
add_dependencies(tst_printresumewindow strativa_translations)
