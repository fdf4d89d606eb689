# The manual pages and the package documents, compressed as Debian ships them (gzip -9n: no name
# or time stamp inside, so the same sources give the same bytes).
#   strativa.1            written by hand (resources/man/strativa.1): the window takes no options
#   strativa-cli.1        made by help2man from `strativa-cli --help` at build time, with each
#                         command's own --help (cmake/StrativaCliManSections.cmake)
#   trellion-boardsim.1   likewise from `trellion-boardsim --help`
#   copyright, changelog  resources/debian/
# help2man dates a page by SOURCE_DATE_EPOCH when it is set (cmake/StrativaSourceDate.cmake),
# not by the month of the build.
find_program(HELP2MAN help2man)
set(_help2man_env)
if(NOT STRATIVA_SOURCE_DATE_EPOCH STREQUAL "")
    set(_help2man_env ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${STRATIVA_SOURCE_DATE_EPOCH})
endif()
find_program(GZIP gzip REQUIRED)
set(_man "${CMAKE_BINARY_DIR}/man")
set(_pages "${_man}/strativa.1.gz")
add_custom_command(OUTPUT "${_man}/strativa.1.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_man}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/resources/man/strativa.1" "${_man}/"
    COMMAND ${GZIP} -9n -f "${_man}/strativa.1"
    DEPENDS "${CMAKE_SOURCE_DIR}/resources/man/strativa.1" VERBATIM)

# help2man's include file (sections added to the page), made before it runs when given.
function(_strativa_help2man target summary)
    set(_page "${_man}/${target}.1")
    set(_include)
    set(_make_include)
    if(ARGN)
        set(_include "--include=${_man}/${target}.h2m")
        set(_make_include COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:${target}>
            "-DOUT=${_man}/${target}.h2m" -P ${ARGN})
    endif()
    add_custom_command(OUTPUT "${_page}.gz"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${_man}"
        ${_make_include}
        COMMAND ${_help2man_env} ${HELP2MAN} --locale=C.UTF-8 --no-info ${_include} --no-discard-stderr
            --section=1 "--name=${summary}"
            "--version-string=${PROJECT_VERSION}" "--output=${_page}" $<TARGET_FILE:${target}>
        COMMAND ${GZIP} -9n -f "${_page}"
        DEPENDS ${target} ${ARGN} VERBATIM)
endfunction()
if(HELP2MAN)
    _strativa_help2man(strativa-cli "slice and measure STL models for the Trellion DLP printer"
        "${CMAKE_SOURCE_DIR}/cmake/StrativaCliManSections.cmake")
    _strativa_help2man(trellion-boardsim "simulate the Trellion printer board on a pseudo-terminal")
    list(APPEND _pages "${_man}/strativa-cli.1.gz" "${_man}/trellion-boardsim.1.gz")
else()
    message(STATUS "help2man not found: strativa-cli and trellion-boardsim get no manual page "
                   "(scripts/setup-deps.sh installs it)")
endif()

configure_file(resources/debian/changelog.in "${_man}/changelog" @ONLY)
add_custom_command(OUTPUT "${_man}/changelog.gz"
    COMMAND ${GZIP} -9n -f -k "${_man}/changelog"
    DEPENDS "${_man}/changelog" VERBATIM)
add_custom_target(strativa_manpages ALL DEPENDS ${_pages} "${_man}/changelog.gz")

install(FILES ${_pages} DESTINATION "${STRATIVA_INSTALL_MANDIR}/man1")
install(FILES resources/debian/copyright "${_man}/changelog.gz"
    DESTINATION "${STRATIVA_INSTALL_DOCDIR}")
