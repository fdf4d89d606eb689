strativa_add_test(tst_constants SOURCES app/tst_constants.cpp)
strativa_add_test(tst_harness SOURCES app/tst_harness.cpp DISPLAY)
