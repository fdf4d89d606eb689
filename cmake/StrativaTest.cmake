# strativa_add_test(NAME SOURCES a.cpp b.cpp ... [DISPLAY] [TIMEOUT seconds] [LIBS lib ...]
#                   [XVFB_ARGS arg ...])
#
# Builds one QtTest program linked to the two libraries and the test helpers, with the helpers'
# precompiled <QtTest>, and registers it with ctest.
# Every test runs through tests/support/run-test.sh, which gives it its own temporary HOME, XDG
# folders and runtime folder. Label "unit" runs on the offscreen platform; DISPLAY runs the test
# inside its own two-screen Xvfb (tests/support/with-display.sh), label "display". XVFB_ARGS (with
# DISPLAY) are handed to with-display.sh for another screen layout: `--one-screen`, or
# `--layout "-screen 0 1280x800x24 -screen 1 1920x1200x24"`.
function(strativa_add_test NAME)
    cmake_parse_arguments(T "DISPLAY" "TIMEOUT" "SOURCES;LIBS;XVFB_ARGS" ${ARGN})
    add_executable(${NAME} ${T_SOURCES})
    target_link_libraries(${NAME} PRIVATE strativa_gui strativa_testsupport Qt5::Test ${T_LIBS})
    target_precompile_headers(${NAME} REUSE_FROM strativa_testsupport)
    target_compile_definitions(${NAME} PRIVATE
        STRATIVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        STRATIVA_MODELS_DIR="${STRATIVA_MODELS_DIR}")
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    if(T_DISPLAY)
        add_test(NAME ${NAME}
            COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh
                    ${CMAKE_SOURCE_DIR}/tests/support/with-display.sh ${T_XVFB_ARGS}
                    $<TARGET_FILE:${NAME}>)
        set_tests_properties(${NAME} PROPERTIES LABELS display TIMEOUT ${T_TIMEOUT})
    else()
        add_test(NAME ${NAME}
            COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh $<TARGET_FILE:${NAME}>)
        set_tests_properties(${NAME} PROPERTIES LABELS unit TIMEOUT ${T_TIMEOUT}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()
