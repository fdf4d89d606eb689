# The reading core without Qt, checked against the program's reader.
strativa_add_test(tst_meshcore SOURCES meshcore/tst_meshcore.cpp)
strativa_add_test(tst_textscanner SOURCES meshcore/tst_textscanner.cpp)
strativa_add_test(tst_cpucount SOURCES meshcore/tst_cpucount.cpp)
