strativa_add_test(tst_printmodel SOURCES printing/tst_printmodel.cpp)
strativa_add_test(tst_printthread_sequence SOURCES printing/tst_printthread_sequence.cpp support/printrig.h support/printrig.cpp DISPLAY LIBS trellion_boardsim_lib)
strativa_add_test(tst_printthread_control SOURCES printing/tst_printthread_control.cpp support/printrig.h support/printrig.cpp DISPLAY LIBS trellion_boardsim_lib)
strativa_add_test(tst_printtruth SOURCES printing/tst_printtruth.cpp support/printrig.h support/printrig.cpp DISPLAY LIBS trellion_boardsim_lib)
