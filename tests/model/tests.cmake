strativa_add_test(tst_stlreader SOURCES model/tst_stlreader.cpp model/tst_stlreader.qrc)
strativa_add_test(tst_stlmodelinstance SOURCES model/tst_stlmodelinstance.cpp DISPLAY)
strativa_add_test(tst_textscanner SOURCES model/tst_textscanner.cpp)
