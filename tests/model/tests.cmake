strativa_add_test(tst_stlreader SOURCES model/tst_stlreader.cpp model/tst_stlreader.qrc)
strativa_add_test(tst_modelinfo SOURCES model/tst_modelinfo.cpp)
