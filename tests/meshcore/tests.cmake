# The reading core without Qt, checked against the program's reader and against Qt's formats.
strativa_add_test(tst_meshcore SOURCES meshcore/tst_meshcore.cpp)
strativa_add_test(tst_textformat SOURCES meshcore/tst_textformat.cpp)
strativa_add_test(tst_cpucount SOURCES meshcore/tst_cpucount.cpp)
