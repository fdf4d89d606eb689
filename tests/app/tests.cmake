strativa_add_test(tst_constants SOURCES app/tst_constants.cpp)
strativa_add_test(tst_harness SOURCES app/tst_harness.cpp DISPLAY)
strativa_add_test(tst_logger SOURCES app/tst_logger.cpp)
strativa_add_test(tst_updatechecker SOURCES app/tst_updatechecker.cpp)
