strativa_add_test(tst_stlviewer SOURCES gui/tst_stlviewer.cpp DISPLAY)
