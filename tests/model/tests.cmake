strativa_add_test(tst_stlreader SOURCES model/tst_stlreader.cpp)
