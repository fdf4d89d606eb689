# The install check: cmake --install into a temporary prefix, then the installed programs run.
# Needs the three programs built (they are part of the default build).
add_test(NAME install
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh
            ${CMAKE_SOURCE_DIR}/tests/support/with-display.sh
            ${CMAKE_CURRENT_LIST_DIR}/check-install.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_SOURCE_DIR}/tests/model/data/box10.stl)
set_tests_properties(install PROPERTIES LABELS display TIMEOUT 120)

# The Debian package: cpack on this build folder into a temporary folder, dpkg-deb and lintian on
# the .deb, then the programs unpacked from it (dpkg -x) run. Skipped (exit 77) where the Debian
# tools are missing.
add_test(NAME package
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh
            ${CMAKE_SOURCE_DIR}/tests/support/with-display.sh
            ${CMAKE_CURRENT_LIST_DIR}/check-package.sh ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND}
            ${PROJECT_VERSION} ${CMAKE_SOURCE_DIR}/tests/model/data/box10.stl
            ${CMAKE_SOURCE_DIR})
set_tests_properties(package PROPERTIES LABELS "package;display" TIMEOUT 180 SKIP_RETURN_CODE 77)
