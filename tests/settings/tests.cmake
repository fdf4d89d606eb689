strativa_add_test(tst_settingsstore SOURCES settings/tst_settingsstore.cpp)
strativa_add_test(tst_resin SOURCES settings/tst_resin.cpp)
