# Installed layout (cmake --install build --prefix PREFIX; the Debian package is the same with
# PREFIX = /usr, cmake/StrativaPackage.cmake):
#
#   PREFIX/lib/strativa/            the program folder:
#       strativa, strativa-cli, trellion-boardsim
#       settings.ini                written there at the first start when the folder is the user's
#                                   (else in ~/.config/strativa/, app/programfiles.h)
#   PREFIX/bin/strativa, strativa-cli, trellion-boardsim
#                                   relative symbolic links into lib/strativa/
#   PREFIX/share/strativa/          the program's data (read only):
#       resins.ini                  the resin catalogue
#       Localization/               the compiled translations (*.qm)
#   PREFIX/share/applications/strativa.desktop      "Open with Strativa" for STL files
#   PREFIX/share/icons/hicolor/<size>/apps/strativa.png
#   PREFIX/share/man/man1/strativa.1.gz, strativa-cli.1.gz, trellion-boardsim.1.gz
#   PREFIX/share/doc/strativa/      copyright, changelog.gz
#
# The programs find their folder through QCoreApplication::applicationDirPath, which follows the
# symbolic links to lib/strativa/, and the data folder relative to it (STRATIVA_DATA_FROM_PROGRAM).

set(STRATIVA_INSTALL_APPDIR "lib/strativa" CACHE STRING
    "Program folder under the install prefix (the executables)")
set(STRATIVA_INSTALL_DATADIR "share/strativa" CACHE STRING
    "Data folder under the install prefix (resins.ini, Localization/)")
set(STRATIVA_INSTALL_MANDIR "share/man" CACHE STRING "Manual pages under the install prefix")
set(STRATIVA_INSTALL_DOCDIR "share/doc/strativa" CACHE STRING
    "Copyright and change log under the install prefix")
set(_app "${STRATIVA_INSTALL_APPDIR}")
set(_data "${STRATIVA_INSTALL_DATADIR}")

# The data folder as the installed program sees it from its own folder.
file(RELATIVE_PATH _data_from_app "/prefix/${_app}" "/prefix/${_data}")
set_property(SOURCE app/programfiles.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS STRATIVA_DATA_FROM_PROGRAM="${_data_from_app}")

install(TARGETS strativa strativa-cli trellion-boardsim RUNTIME DESTINATION "${_app}")
install(FILES resources/resins.ini DESTINATION "${_data}")
# The folder exists even before any translation is built; the .qm files come from the build folder.
install(DIRECTORY DESTINATION "${_data}/Localization")
install(DIRECTORY "${CMAKE_BINARY_DIR}/Localization/" DESTINATION "${_data}/Localization"
    OPTIONAL FILES_MATCHING PATTERN "*.qm")

install(FILES resources/img/logo.png DESTINATION share/icons/hicolor/64x64/apps RENAME strativa.png)
foreach(size 128 256)
    install(FILES resources/icons/strativa-${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME strativa.png)
endforeach()

include(cmake/StrativaManPages.cmake)

# The links and the desktop file name the final prefix, which is known only when installing
# (cmake --install --prefix), so the install script makes them (cmake/StrativaInstallLinks.cmake.in).
configure_file(cmake/StrativaInstallLinks.cmake.in
    "${CMAKE_BINARY_DIR}/StrativaInstallLinks.cmake" @ONLY)
install(SCRIPT "${CMAKE_BINARY_DIR}/StrativaInstallLinks.cmake")
