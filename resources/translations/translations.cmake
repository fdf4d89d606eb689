# The translations: each resources/translations/language_<code>.ts is compiled by lrelease into
# Localization/language_<code>.qm beside the program, where the Language menu finds it, and
# installed into the data folder PREFIX/share/strativa/Localization/ (cmake/StrativaInstall.cmake).
# scripts/update-translations.sh refreshes the .ts files.
set(STRATIVA_TRANSLATIONS
    ${CMAKE_SOURCE_DIR}/resources/translations/language_de.ts
    ${CMAKE_SOURCE_DIR}/resources/translations/language_it.ts)
set(STRATIVA_LOCALIZATION_DIR ${CMAKE_BINARY_DIR}/Localization)
set_source_files_properties(${STRATIVA_TRANSLATIONS}
    PROPERTIES OUTPUT_LOCATION ${STRATIVA_LOCALIZATION_DIR})
qt5_add_translation(STRATIVA_QM_FILES ${STRATIVA_TRANSLATIONS} OPTIONS -silent)
add_custom_target(strativa_translations ALL DEPENDS ${STRATIVA_QM_FILES})
add_dependencies(strativa strativa_translations)
