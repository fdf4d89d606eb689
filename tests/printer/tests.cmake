strativa_add_test(tst_serialportmasterthread SOURCES printer/tst_serialportmasterthread.cpp
    printer/serialoutcomes.h TIMEOUT 60 LIBS trellion_boardsim_lib)
strativa_add_test(tst_serialportlifecycle SOURCES printer/tst_serialportlifecycle.cpp
    printer/serialoutcomes.h TIMEOUT 60 LIBS trellion_boardsim_lib)
strativa_add_test(tst_boardsimulator SOURCES printer/tst_boardsimulator.cpp
    TIMEOUT 60 LIBS trellion_boardsim_lib)
strativa_add_test(tst_printer SOURCES printer/tst_printer.cpp printer/serialoutcomes.h
    TIMEOUT 60 LIBS trellion_boardsim_lib)
strativa_add_test(tst_printerscan SOURCES printer/tst_printerscan.cpp
    TIMEOUT 60 LIBS trellion_boardsim_lib)
strativa_add_test(tst_boardsimprogram SOURCES printer/tst_boardsimprogram.cpp TIMEOUT 60)
target_compile_definitions(tst_boardsimprogram PRIVATE
    BOARDSIM_PROGRAM="$<TARGET_FILE:trellion-boardsim>")
add_dependencies(tst_boardsimprogram trellion-boardsim)
strativa_add_test(tst_printerexchange SOURCES printer/tst_printerexchange.cpp
    printer/serialoutcomes.h TIMEOUT 60 LIBS trellion_boardsim_lib)
strativa_add_test(tst_printareas SOURCES printer/tst_printareas.cpp)
strativa_add_test(tst_printtimings SOURCES printer/tst_printtimings.cpp printer/serialoutcomes.h
    TIMEOUT 60 LIBS trellion_boardsim_lib)
