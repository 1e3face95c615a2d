# Installation and packages. On Linux the programs go in bin, their modules in
# FABRICATOR_MODULE_INSTALL_DIR, the shipped languages in share/fabricator, with a desktop entry and
# its icon, the manual pages, the shell completion, the software centres' metadata and Debian's
# copyright and changelog; an installed configurator keeps its workspace per user. On Windows
# everything goes in one folder with the Qt and MinGW libraries it loads (WindowsDeployment.cmake).

# Directories made by the installation are 0755 whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS fabricator fabricator-cli RUNTIME DESTINATION ${FABRICATOR_PROGRAM_INSTALL_DIR})
install(TARGETS fabricator_http fabricator_serial fabricator_sheetpdf fabricator_modbus
        LIBRARY DESTINATION ${FABRICATOR_MODULE_INSTALL_DIR})
install(DIRECTORY data/LANGUAGE/ DESTINATION ${FABRICATOR_DATA_INSTALL_DIR}/LANGUAGE
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        FILES_MATCHING PATTERN "*.lng" PATTERN "*.bmp")

set(package_data ${PROJECT_SOURCE_DIR}/data/debian)

# The release: its version and date come from the top entry of the changelog, which must name the
# project's version.
file(STRINGS ${package_data}/changelog changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^fabricator \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "data/debian/changelog: the top entry is not version ${PROJECT_VERSION}: ${changelog_head}")
endif()
foreach(line IN LISTS changelog_lines)
    if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
        list(FIND months ${CMAKE_MATCH_2} month)
        math(EXPR month "${month} + 1")
        set(day ${CMAKE_MATCH_1})
        foreach(part month day)
            if(${part} LESS 10)
                set(${part} 0${${part}})
            endif()
        endforeach()
        set(FABRICATOR_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})
        break()
    endif()
endforeach()
if(NOT FABRICATOR_RELEASE_DATE)
    message(FATAL_ERROR "data/debian/changelog: the top entry has no date")
endif()

set(CPACK_PACKAGE_NAME fabricator)
set(CPACK_PACKAGE_VENDOR "Korvex")
set(CPACK_PACKAGE_CONTACT "Korvex <support@korvex.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator of the RI41830 PROFIBUS DP / Modbus TCP gateway")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${package_data}/description)
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${FABRICATOR_MAKER_HOST}/")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")

if(UNIX AND NOT APPLE)
    install(FILES data/fabricator.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES data/fabricator.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

    # Debian's copyright file, and the changelog compressed as the policy wants it (no name, no time).
    set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/fabricator)
    set(changelog_gz ${PROJECT_BINARY_DIR}/package/changelog.gz)
    add_custom_command(OUTPUT ${changelog_gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
        COMMAND gzip -9n -c ${package_data}/changelog > ${changelog_gz}
        DEPENDS ${package_data}/changelog)
    add_custom_target(package_files ALL DEPENDS ${changelog_gz})
    install(FILES ${package_data}/copyright ${changelog_gz} DESTINATION ${doc_dir})
    install(FILES ${package_data}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME fabricator)

    # The completion of fabricator-cli, where bash-completion loads it on first use.
    install(FILES data/fabricator-cli.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            RENAME fabricator-cli)

    # The software centres' metadata, with the package's description and the changelog's release. Its
    # screenshots are pictures of the README, published under FABRICATOR_SCREENSHOT_URL.
    set(FABRICATOR_SCREENSHOT_URL "https://${FABRICATOR_MAKER_HOST}/fabricator/screenshots"
        CACHE STRING "Where the README's pictures are published for the software centres")
    file(READ ${CPACK_PACKAGE_DESCRIPTION_FILE} description)
    string(REPLACE "&" "&amp;" description "${description}")
    string(REPLACE "<" "&lt;" description "${description}")
    string(REGEX REPLACE "\n+$" "" description "${description}")
    string(REPLACE "\n\n" "</p>\n    <p>" description "${description}")
    string(REPLACE "\n" " " description "${description}")
    string(REPLACE "</p> " "</p>\n" description "${description}")
    set(FABRICATOR_METAINFO_DESCRIPTION "    <p>${description}</p>")
    set(FABRICATOR_METAINFO_SCREENSHOTS "")
    set(screenshot_type " type=\"default\"")
    foreach(screenshot "main.png|The main window" "TFParGen.png|Set Communication"
                       "TFIOMonitor.png|I/O Monitor" "TFPlan.png|Series Commissioning")
        string(REPLACE "|" ";" screenshot "${screenshot}")
        list(GET screenshot 0 picture)
        list(GET screenshot 1 caption)
        if(NOT EXISTS ${PROJECT_SOURCE_DIR}/docs/images/${picture})
            message(FATAL_ERROR "The screenshot ${picture} is not a picture of the README (docs/images)")
        endif()
        string(APPEND FABRICATOR_METAINFO_SCREENSHOTS
               "    <screenshot${screenshot_type}>\n"
               "      <caption>${caption}</caption>\n"
               "      <image>${FABRICATOR_SCREENSHOT_URL}/${picture}</image>\n"
               "    </screenshot>\n")
        set(screenshot_type "")
    endforeach()
    string(REGEX REPLACE "\n$" "" FABRICATOR_METAINFO_SCREENSHOTS "${FABRICATOR_METAINFO_SCREENSHOTS}")
    configure_file(data/fabricator.metainfo.xml.in ${PROJECT_BINARY_DIR}/package/com.korvex.fabricator.metainfo.xml
                   @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/package/com.korvex.fabricator.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # The manual pages are written by the programs themselves from their tables when installing (so
    # that no build runs them, sanitized ones included), and go compressed into man1.
    set(man_dir ${PROJECT_BINARY_DIR}/package/man)
    install(CODE "
        file(MAKE_DIRECTORY \"${man_dir}\")
        foreach(program \"$<TARGET_FILE:fabricator>\" \"$<TARGET_FILE:fabricator-cli>\")
            get_filename_component(name \"\${program}\" NAME)
            execute_process(COMMAND \"\${program}\" --help-man OUTPUT_FILE \"${man_dir}/\${name}.1\"
                            RESULT_VARIABLE status)
            if(NOT status EQUAL 0)
                message(FATAL_ERROR \"\${name} --help-man failed: \${status}\")
            endif()
            execute_process(COMMAND gzip -9nf \"${man_dir}/\${name}.1\" RESULT_VARIABLE status)
            if(NOT status EQUAL 0)
                message(FATAL_ERROR \"gzip of the manual page \${name}.1 failed: \${status}\")
            endif()
        endforeach()
        file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\" TYPE FILE
             FILES \"${man_dir}/fabricator.1.gz\" \"${man_dir}/fabricator-cli.1.gz\")
    ")
endif()

if(WIN32)
    include(cmake/WindowsResources.cmake)
    include(cmake/WindowsDeployment.cmake)
endif()

if(NOT WIN32)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
# The Debian package: the dependencies are computed from the programs and their modules (dpkg-shlibdeps
# sees the modules' Qt Network, Qt Serial Port and Qt Serial Bus); Qt's own translations are loaded by
# name at run time, and the commissioning sheet is laid out with DejaVu Sans, which fontconfig finds,
# so both are named here. The programs and modules are shipped stripped, their debug
# symbols in fabricator-dbgsym (which DebugSymbolsPackage.cmake puts right after CPack has made it).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-dejavu-core")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebugSymbolsPackage.cmake)
include(CPack)
