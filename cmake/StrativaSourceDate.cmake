# The one date of a build's generated files (the manual pages' date, the times of the files in
# the Debian package), so that two builds of the same sources give the same bytes:
# SOURCE_DATE_EPOCH from the environment when it is set (seconds since 1970, UTC), otherwise the
# date of the source tree's last commit, taken when CMake runs (a commit makes the next build
# configure again). STRATIVA_SOURCE_DATE_EPOCH stays empty (the tools then use the current time)
# outside a git tree without the variable.
set(STRATIVA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(STRATIVA_SOURCE_DATE_EPOCH STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${CMAKE_SOURCE_DIR}" log -1 --format=%ct
            OUTPUT_VARIABLE STRATIVA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET RESULT_VARIABLE _git_result)
        if(NOT _git_result EQUAL 0)
            set(STRATIVA_SOURCE_DATE_EPOCH "")
        endif()
        # The worktree's log of HEAD grows with every commit, checkout and reset.
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${CMAKE_SOURCE_DIR}" rev-parse
                --path-format=absolute --git-path logs/HEAD
            OUTPUT_VARIABLE _head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(_head_log AND EXISTS "${_head_log}")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_head_log}")
        endif()
    endif()
endif()
if(NOT STRATIVA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(STATUS "No SOURCE_DATE_EPOCH and no git commit date: the manual pages and the "
                   "package carry the time of the build")
    set(STRATIVA_SOURCE_DATE_EPOCH "")
endif()
