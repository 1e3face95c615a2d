# The Windows folder: the programs, their modules and the shipped languages together with everything
# they load that Windows does not have. It runs from any place without an installation (the ZIP) and
# is what the installer (NSIS) puts in Program Files.
#
#   fabricator.exe, fabricator-cli.exe, fabricator_*.dll   the programs and their modules
#   Qt6*.dll, libstdc++-6.dll, libgcc_s_seh-1.dll, ...    what they link, found by their import tables
#   plugins/                                              the Qt plugins they load by name
#   translations/qtbase_<locale>.qm                       Qt's own texts in the shipped languages
#   fonts/                                                the commissioning sheet's fonts, their licence
#   qt.conf                                               where Qt finds the last three
#   LANGUAGE/                                             the shipped languages
#   LICENSE.txt, licenses/                                the terms of the programs, the notices and terms
#                                                         of what else the folder holds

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

# After the programs, modules and plugins are in place (the rules of this directory run in order). The
# files' time is the release's, midnight UTC of its day.
execute_process(COMMAND date -u -d "${FABRICATOR_RELEASE_DATE}" +%s OUTPUT_VARIABLE release_time
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT release_time MATCHES "^[0-9]+$")
    message(FATAL_ERROR "date(1) cannot tell the time of ${FABRICATOR_RELEASE_DATE}")
endif()
install(CODE "set(FABRICATOR_WINDOWS_DLL_DIRS \"${FABRICATOR_WINDOWS_DLL_DIRS}\")
              set(FABRICATOR_WINDOWS_OBJDUMP \"${FABRICATOR_WINDOWS_OBJDUMP}\")
              set(FABRICATOR_WINDOWS_STRIP \"${CMAKE_STRIP}\")
              set(FABRICATOR_WINDOWS_TIMESTAMP ${release_time})")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/WindowsRuntime.cmake)

# The offscreen platform, on which fabricator-cli draws the commissioning sheet, reads its fonts from
# the fonts directory beside Qt's libraries, never from the system: the libraries are this folder.
file(WRITE ${PROJECT_BINARY_DIR}/package/qt.conf
     "[Paths]\nPrefix = .\nLibraries = .\nPlugins = plugins\nTranslations = translations\n")
install(FILES ${PROJECT_BINARY_DIR}/package/qt.conf DESTINATION .)

# Text files as Windows' own tools show them: lines ended with CR LF.
function(windows_text_file source destination)
    file(READ "${source}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE "${destination}" "${text}")
endfunction()

# The family the commissioning sheet is laid out with, DejaVu Sans and its bold, from this machine
# (fonts-dejavu-core), with their licence.
set(font_dir /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS ${font_dir}/${font})
        message(FATAL_ERROR "The font ${font} is not in ${font_dir} (fonts-dejavu-core)")
    endif()
    install(FILES ${font_dir}/${font} DESTINATION fonts)
endforeach()

# The terms of everything in the folder. The others' come from the copyright files of the Debian
# packages they were built from, or are the same as (Qt Serial Port and Serial Bus from the Qt
# project's sources of the same version, the Qt for Windows from Debian's source of Qt Base); the
# GNU licences those files name from Debian's common licences.
set(licenses_dir ${PROJECT_BINARY_DIR}/package/licenses)
foreach(license "/usr/share/doc/fonts-dejavu-core/copyright|fonts/LICENSE.txt"
                "/usr/share/common-licenses/GPL-3|licenses/GPL-3.txt"
                "/usr/share/common-licenses/LGPL-3|licenses/LGPL-3.txt"
                "/usr/share/doc/libqt6core6/copyright|licenses/qt6-base.txt"
                "/usr/share/doc/libqt6serialport6/copyright|licenses/qt6-serialport.txt"
                "/usr/share/doc/libqt6serialbus6/copyright|licenses/qt6-serialbus.txt"
                "/usr/share/doc/qt6-translations-l10n/copyright|licenses/qt6-translations.txt"
                "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright|licenses/gcc-runtime.txt"
                "/usr/share/doc/mingw-w64-x86-64-dev/copyright|licenses/mingw-w64.txt")
    string(REPLACE "|" ";" license "${license}")
    list(GET license 0 source)
    list(GET license 1 destination)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "The terms ${source} for ${destination} are not on this machine")
    endif()
    windows_text_file(${source} ${licenses_dir}/${destination})
    get_filename_component(destination_dir ${destination} DIRECTORY)
    install(FILES ${licenses_dir}/${destination} DESTINATION ${destination_dir})
endforeach()

# The source versions named in the notices: Debian's source packages of the run-time libraries.
foreach(package gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev)
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package} \${source:Version}" ${package}
                    OUTPUT_VARIABLE source RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT source MATCHES "^[^ ]+ [^ ]+$")
        message(FATAL_ERROR "dpkg-query does not know the source of ${package}")
    endif()
    string(MAKE_C_IDENTIFIER ${package} key)
    set(source_of_${key} "${source}")
endforeach()

# LICENSE.txt: the programs' terms (WindowsResources.cmake) and the notices of the libraries and fonts
# of others. The installer shows it as its licence page.
string(REGEX MATCH "^[0-9]+\\.[0-9]+" qt_series "${Qt6_VERSION}")
set(FABRICATOR_QT_VERSION ${Qt6_VERSION})
set(FABRICATOR_QT_SOURCE "https://download.qt.io/archive/qt/${qt_series}/${Qt6_VERSION}/submodules/")
set(FABRICATOR_GCC_SOURCE "${source_of_gcc_mingw_w64_x86_64_posix_runtime}")
set(FABRICATOR_MINGW_SOURCE "${source_of_mingw_w64_x86_64_dev}")
configure_file(${PROJECT_SOURCE_DIR}/data/windows/LICENSE.txt.in ${PROJECT_BINARY_DIR}/package/LICENSE.lf.txt @ONLY)
windows_text_file(${PROJECT_BINARY_DIR}/package/LICENSE.lf.txt ${PROJECT_BINARY_DIR}/package/LICENSE.txt)
install(FILES ${PROJECT_BINARY_DIR}/package/LICENSE.txt DESTINATION .)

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

# The ZIP holds the folder; the installer (cmake/nsis/NSIS.template.in) puts it in Program Files with a
# Start menu entry and an uninstaller, whose name marks the folder as installed.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis ${CMAKE_MODULE_PATH})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Fabricator)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Fabricator)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/package/LICENSE.txt)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Fabricator)
set(CPACK_NSIS_DISPLAY_NAME "Fabricator ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALLED_ICON_NAME fabricator.exe)
get_filename_component(uninstaller_name ${FABRICATOR_UNINSTALLER} NAME_WE)
set(CPACK_NSIS_UNINSTALL_NAME ${uninstaller_name})
set(CPACK_NSIS_MUI_ICON ${FABRICATOR_ICON})
set(CPACK_NSIS_MUI_UNIICON ${FABRICATOR_ICON})
set(CPACK_NSIS_URL_INFO_ABOUT "https://${FABRICATOR_MAKER_HOST}/")
set(CPACK_NSIS_CONTACT "support@korvex.com")
set(CPACK_FABRICATOR_FILE_VERSION ${FABRICATOR_FILE_VERSION})
set(CPACK_FABRICATOR_COPYRIGHT "Copyright © ${FABRICATOR_COPYRIGHT}")
# The programs, their modules and the DLLs go without their symbol tables (WindowsRuntime.cmake strips
# the DLLs it copies).
set(CPACK_STRIP_FILES ON)
