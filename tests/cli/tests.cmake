# The command line, run as a program on files in temporary folders.
strativa_add_test(tst_cliinfo SOURCES cli/tst_cliinfo.cpp)
target_compile_definitions(tst_cliinfo PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(tst_cliinfo strativa-cli)
strativa_add_test(tst_cmdslice SOURCES cli/tst_cmdslice.cpp)
target_compile_definitions(tst_cmdslice PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>"
    STRATIVA_CLI_COMMANDS="$<TARGET_FILE:strativa-cli-commands>")
add_dependencies(tst_cmdslice strativa-cli)
strativa_add_test(tst_cmdgradient SOURCES cli/tst_cmdgradient.cpp LIBS strativa_slicertest)
target_compile_definitions(tst_cmdgradient PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>")
add_dependencies(tst_cmdgradient strativa-cli)
strativa_add_test(tst_clihostile SOURCES cli/tst_clihostile.cpp)
target_compile_definitions(tst_clihostile PRIVATE STRATIVA_CLI="$<TARGET_FILE:strativa-cli>"
    STRATIVA_CLI_COMMANDS="$<TARGET_FILE:strativa-cli-commands>")
add_dependencies(tst_clihostile strativa-cli)
