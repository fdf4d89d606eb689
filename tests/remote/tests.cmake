strativa_add_test(tst_remoteserver SOURCES remote/tst_remoteserver.cpp remote/rawhttp.h)
