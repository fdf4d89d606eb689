strativa_add_test(tst_stlviewer SOURCES gui/tst_stlviewer.cpp DISPLAY)
strativa_add_test(tst_clithumbnail SOURCES gui/tst_clithumbnail.cpp DISPLAY)
target_compile_definitions(tst_clithumbnail PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(tst_clithumbnail strativa-cli)
