strativa_add_test(tst_printmodel SOURCES printing/tst_printmodel.cpp)
# The print loop on the fast board, and once more for each realistic board (300 ms, 1 s per
# movement), so that ctest runs the slow boards beside the rest.
foreach(board "" 300 1000)
    foreach(topic sequence control)
        set(name tst_printthread_${topic})
        if(board)
            set(name ${name}_${board}ms)
        endif()
        strativa_add_test(${name} SOURCES printing/tst_printthread_${topic}.cpp
            support/printrig.h support/printrig.cpp support/printspeed.h DISPLAY
            LIBS trellion_boardsim_lib)
        if(board)
            target_compile_definitions(${name} PRIVATE STRATIVA_BOARD_MS=${board})
        endif()
    endforeach()
endforeach()
strativa_add_test(tst_exposuretable SOURCES printing/tst_exposuretable.cpp)
strativa_add_test(tst_printtruth SOURCES printing/tst_printtruth.cpp support/printrig.h support/printrig.cpp DISPLAY LIBS trellion_boardsim_lib)
strativa_add_test(tst_printruncontrol SOURCES printing/tst_printruncontrol.cpp)
strativa_add_test(tst_printcontrols SOURCES printing/tst_printcontrols.cpp)
foreach(board "" 1000)
    set(name tst_printfaults)
    if(board)
        set(name ${name}_${board}ms)
    endif()
    strativa_add_test(${name} SOURCES printing/tst_printfaults.cpp support/printrig.h
        support/printrig.cpp support/printspeed.h DISPLAY LIBS trellion_boardsim_lib)
    if(board)
        target_compile_definitions(${name} PRIVATE STRATIVA_BOARD_MS=${board})
    endif()
endforeach()
strativa_add_test(tst_printjournal SOURCES printing/tst_printjournal.cpp)
# Their rows (about 10 s each: a whole print at 20 ms movements) in two programs each.
foreach(part 1 2)
    strativa_add_test(tst_printresume_${part} SOURCES printing/tst_printresume.cpp
        support/printrig.h support/printrig.cpp DISPLAY LIBS trellion_boardsim_lib)
    strativa_add_test(tst_printreconnect_${part} SOURCES printing/tst_printreconnect.cpp
        support/printrig.h support/printrig.cpp DISPLAY LIBS trellion_boardsim_lib)
    target_compile_definitions(tst_printresume_${part} PRIVATE STRATIVA_TEST_PART=${part})
    target_compile_definitions(tst_printreconnect_${part} PRIVATE STRATIVA_TEST_PART=${part})
endforeach()
strativa_add_test(tst_printestimate SOURCES printing/tst_printestimate.cpp)
strativa_add_test(tst_printprogress SOURCES printing/tst_printprogress.cpp)
