# The Windows folder: the programs, their modules and the shipped languages together with everything
# they load that Windows does not have. It runs from any place without an installation (the ZIP) and
# is what the installer (NSIS) puts in Program Files.
#
#   fabricator.exe, fabricator-cli.exe, fabricator_*.dll   the programs and their modules
#   Qt6*.dll, libstdc++-6.dll, libgcc_s_seh-1.dll, ...    what they link, found by their import tables
#   plugins/                                              the Qt plugins they load by name
#   translations/qtbase_<locale>.qm                       Qt's own texts in the shipped languages
#   qt.conf                                               where Qt finds the last two
#   LANGUAGE/                                             the shipped languages

# The platforms (the desktop's, and offscreen for runs without a display), the native look and the
# TLS of the version check.
foreach(plugin QWindowsIntegrationPlugin:platforms QOffscreenIntegrationPlugin:platforms
               QWindowsVistaStylePlugin:styles QSchannelBackendPlugin:tls)
    string(REPLACE ":" ";" plugin ${plugin})
    list(GET plugin 0 target)
    list(GET plugin 1 kind)
    if(NOT TARGET Qt6::${target})
        message(FATAL_ERROR "The Qt for Windows lacks the plugin ${target}")
    endif()
    install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${target} LIBRARY DESTINATION plugins/${kind})
endforeach()

# After the programs, modules and plugins are in place (the rules of this directory run in order).
install(CODE "set(FABRICATOR_WINDOWS_DLL_DIRS \"${FABRICATOR_WINDOWS_DLL_DIRS}\")
              set(FABRICATOR_WINDOWS_OBJDUMP \"${FABRICATOR_WINDOWS_OBJDUMP}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/WindowsRuntime.cmake)

file(WRITE ${PROJECT_BINARY_DIR}/package/qt.conf "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")
install(FILES ${PROJECT_BINARY_DIR}/package/qt.conf DESTINATION .)

# Qt's translations are the same files on every platform: those of this machine's Qt, for the locales
# of the shipped languages.
file(GLOB shipped_language_files ${PROJECT_SOURCE_DIR}/data/LANGUAGE/*.lng)
set(qt_translations_dir /usr/share/qt6/translations)
foreach(language_file IN LISTS shipped_language_files)
    file(STRINGS ${language_file} locale_line REGEX "LOCALE = " LIMIT_COUNT 1)
    string(REGEX REPLACE ".*LOCALE = ([A-Za-z_]*).*" "\\1" locale "${locale_line}")
    if(locale STREQUAL "" OR locale STREQUAL "en")
        continue()
    endif()
    if(NOT EXISTS ${qt_translations_dir}/qtbase_${locale}.qm)
        message(FATAL_ERROR "Qt's translation qtbase_${locale}.qm is not in ${qt_translations_dir} (qt6-translations-l10n)")
    endif()
    install(FILES ${qt_translations_dir}/qtbase_${locale}.qm DESTINATION translations)
endforeach()

# The ZIP holds the folder; the installer puts it in Program Files with a Start menu entry and an
# uninstaller.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Fabricator)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Fabricator)
set(CPACK_NSIS_DISPLAY_NAME "Fabricator ${PROJECT_VERSION}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MENU_LINKS fabricator.exe Fabricator)
set(CPACK_NSIS_INSTALLED_ICON_NAME fabricator.exe)
set(CPACK_NSIS_URL_INFO_ABOUT "https://${FABRICATOR_MAKER_HOST}/")
set(CPACK_NSIS_CONTACT "support@korvex.com")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
