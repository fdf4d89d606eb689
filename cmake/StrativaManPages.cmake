# The manual pages and the package documents, compressed as Debian ships them (gzip -9n: no name
# or time stamp inside, so the same sources give the same bytes).
#   strativa.1            written by hand (resources/man/strativa.1): the window takes no options
#   strativa-cli.1        made by help2man from `strativa-cli --help` at build time
#   trellion-boardsim.1   likewise from `trellion-boardsim --help`
#   copyright, changelog  resources/debian/
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)
set(_man "${CMAKE_BINARY_DIR}/man")
set(_pages "${_man}/strativa.1.gz")
add_custom_command(OUTPUT "${_man}/strativa.1.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_man}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/resources/man/strativa.1" "${_man}/"
    COMMAND ${GZIP} -9n -f "${_man}/strativa.1"
    DEPENDS "${CMAKE_SOURCE_DIR}/resources/man/strativa.1" VERBATIM)

function(_strativa_help2man target summary)
    set(_page "${_man}/${target}.1")
    add_custom_command(OUTPUT "${_page}.gz"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${_man}"
        COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 "--name=${summary}"
            "--version-string=${PROJECT_VERSION}" "--output=${_page}" $<TARGET_FILE:${target}>
        COMMAND ${GZIP} -9n -f "${_page}"
        DEPENDS ${target} VERBATIM)
endfunction()
if(HELP2MAN)
    _strativa_help2man(strativa-cli "slice and measure STL models for the Trellion DLP printer")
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
