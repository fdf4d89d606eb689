# Installed layout (cmake --install build --prefix PREFIX):
#
#   PREFIX/lib/strativa/            the program folder, laid out like the build folder:
#       strativa, strativa-cli, trellion-boardsim
#       resins.ini                  the resin catalogue (read only)
#       Localization/               the compiled translations (*.qm)
#       settings.ini                written there by the program at its first start
#   PREFIX/bin/strativa, strativa-cli, trellion-boardsim
#                                   relative symbolic links into lib/strativa/
#   PREFIX/share/applications/strativa.desktop      "Open with Strativa" for STL files
#   PREFIX/share/icons/hicolor/<size>/apps/strativa.png
#
# The programs find settings.ini, resins.ini and Localization/ beside their executable
# (QCoreApplication::applicationDirPath, which follows the symbolic links to lib/strativa/), so
# the links in bin/ may be put on PATH and the folder itself stays together.

set(STRATIVA_INSTALL_APPDIR "lib/strativa" CACHE STRING
    "Program folder under the install prefix (executables, resins.ini, Localization/)")
set(_app "${STRATIVA_INSTALL_APPDIR}")

install(TARGETS strativa strativa-cli trellion-boardsim RUNTIME DESTINATION "${_app}")
install(FILES resources/resins.ini DESTINATION "${_app}")
# The folder exists even before any translation is built; the .qm files come from the build folder.
install(DIRECTORY DESTINATION "${_app}/Localization")
install(DIRECTORY "${CMAKE_BINARY_DIR}/Localization/" DESTINATION "${_app}/Localization"
    OPTIONAL FILES_MATCHING PATTERN "*.qm")

install(FILES resources/img/logo.png DESTINATION share/icons/hicolor/64x64/apps RENAME strativa.png)
foreach(size 128 256)
    install(FILES resources/icons/strativa-${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME strativa.png)
endforeach()

# The links and the desktop file name the final prefix, which is known only when installing
# (cmake --install --prefix), so the install script makes them (cmake/StrativaInstallLinks.cmake.in).
configure_file(cmake/StrativaInstallLinks.cmake.in
    "${CMAKE_BINARY_DIR}/StrativaInstallLinks.cmake" @ONLY)
install(SCRIPT "${CMAKE_BINARY_DIR}/StrativaInstallLinks.cmake")
