# The command line, run as a program on files in temporary folders.
strativa_add_test(tst_cliinfo SOURCES cli/tst_cliinfo.cpp)
target_compile_definitions(tst_cliinfo PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(tst_cliinfo strativa-cli)
strativa_add_test(tst_cmdslice SOURCES cli/tst_cmdslice.cpp)
target_compile_definitions(tst_cmdslice PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(tst_cmdslice strativa-cli)
strativa_add_test(tst_cmdgradient SOURCES cli/tst_cmdgradient.cpp LIBS strativa_slicertest)
target_compile_definitions(tst_cmdgradient PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(tst_cmdgradient strativa-cli)
strativa_add_test(tst_clihostile SOURCES cli/tst_clihostile.cpp)
target_compile_definitions(tst_clihostile PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(tst_clihostile strativa-cli)
# print on the two-screen display against the simulator: every row on a fast board, the printing
# rows again on a realistic 300 ms board with the program's own timings, the whole print (1) and
# the stop signal (2) each in a program of its own.
foreach(board fast 300_1 300_2)
    set(name tst_cliprint)
    set(speed)
    if(NOT board STREQUAL fast)
        string(REPLACE "300_" "" part ${board})
        set(name tst_cliprint_300ms_${part})
        set(speed STRATIVA_BOARD_MS=300 STRATIVA_PRINT_PART=${part})
    endif()
    strativa_add_test(${name} SOURCES cli/tst_cliprint.cpp gui/packagefixture.h
        support/printrig.h support/printrig.cpp DISPLAY TIMEOUT 240 LIBS trellion_boardsim_lib)
    target_compile_definitions(${name} PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>" ${speed})
    add_dependencies(${name} strativa-cli)
endforeach()
# print --serve: the remote page of a print without the window, over HTTP on 127.0.0.1.
strativa_add_test(tst_cliserve SOURCES cli/tst_cliserve.cpp gui/packagefixture.h
    remote/rawhttp.h DISPLAY TIMEOUT 240 LIBS trellion_boardsim_lib)
target_compile_definitions(tst_cliserve PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(tst_cliserve strativa-cli)
# print --resume and the print journal: a print killed or stopped at each moment, then resumed;
# the refusals before the board. Built twice, each with a part of the rows.
foreach(part 1 2)
    strativa_add_test(tst_cliresume_${part} SOURCES cli/tst_cliresume.cpp gui/packagefixture.h
        support/printrig.h support/printrig.cpp support/resumecheck.h DISPLAY TIMEOUT 300
        LIBS trellion_boardsim_lib)
    target_compile_definitions(tst_cliresume_${part} PRIVATE
        STRATIVA_CLI="$<TARGET_FILE:strativa-cli>" STRATIVA_RESUME_PART=${part})
    add_dependencies(tst_cliresume_${part} strativa-cli)
endforeach()
