# The Debian package: `cmake --build build --target package` writes
# build/strativa_<version>_<arch>.deb from the install rules (cmake/StrativaInstall.cmake) with
# PREFIX = /usr. The library dependencies come from the binaries (dpkg-shlibdeps); the plugins
# the programs load at run time are named here, because no binary links them:
#   libqt5multimedia5-plugins   the audio back-ends of QSoundEffect (the sounds)
#   libgl1-mesa-dri             Mesa's drivers behind libGL (the 3D view, the split-frame workers)
#   libqt5svg5                  also the SVG image plugin (the calibration grid, the layer images)
# Qt's xcb platform plugin is in libqt5gui5, which the binaries link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME strativa)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Strativa developers")
set(CPACK_PACKAGE_CONTACT "${STRATIVA_MAINTAINER}") # the Maintainer field
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "host program of the Trellion DLP resin 3D printer")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Strativa places STL models on the bed of the Trellion DLP resin printer,\n"
    "slices them into layer images, calibrates the projector and prints over\n"
    "USB serial. The package holds the window (strativa), the command line\n"
    "(strativa-cli: info, slice, gradient) and a simulator of the printer's\n"
    "board (trellion-boardsim) to try it without a printer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${STRATIVA_WEBSITE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5multimedia5-plugins, libgl1-mesa-dri, libqt5svg5")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Reproducible: every file of the package dated by the build's source date.
configure_file(cmake/StrativaPackageTime.cmake.in "${CMAKE_BINARY_DIR}/StrativaPackageTime.cmake"
    @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/StrativaPackageTime.cmake")
# Only the binary package: the source is the git tree.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
