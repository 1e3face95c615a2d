# What Windows shows of the two programs (Explorer's properties, the task manager, the taskbar): the
# icon, the version information (product, version, maker, copyright) and the manifest (data/windows).
# The copyright and the project's terms come from Debian's copyright file of the project, the maker
# and the summary from the package's details (Packaging.cmake).

enable_language(RC)

# The version as Windows numbers it: 2.002 is 2.2.0.0.
string(REGEX REPLACE "^0+([0-9])" "\\1" version_minor "${PROJECT_VERSION_MINOR}")
set(FABRICATOR_FILE_VERSION_LIST "${PROJECT_VERSION_MAJOR},${version_minor},0,0")
set(FABRICATOR_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${version_minor}.0.0")

file(READ ${PROJECT_SOURCE_DIR}/data/debian/copyright copyright)
if(NOT copyright MATCHES "\nCopyright: ([^\n]+)\nLicense: [^\n]+\n(( [^\n]*\n)+)")
    message(FATAL_ERROR "data/debian/copyright: no Copyright line followed by the text of its License")
endif()
set(FABRICATOR_COPYRIGHT "${CMAKE_MATCH_1}")
# The terms: the License's lines without their leading blank, a line of a lone full stop empty.
set(FABRICATOR_TERMS "${CMAKE_MATCH_2}")
foreach(pass 1 2)
    string(REGEX REPLACE "(^|\n) \\.(\n|$)" "\\1\\2" FABRICATOR_TERMS "${FABRICATOR_TERMS}")
endforeach()
string(REGEX REPLACE "(^|\n) " "\\1" FABRICATOR_TERMS "${FABRICATOR_TERMS}")
string(REGEX REPLACE "\n$" "" FABRICATOR_TERMS "${FABRICATOR_TERMS}")
set(FABRICATOR_VENDOR "${CPACK_PACKAGE_VENDOR}")

# The icon, drawn from data/fabricator.svg in the sizes Windows shows, the largest kept as PNG.
find_program(FABRICATOR_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(FABRICATOR_ICOTOOL icotool REQUIRED)
set(icon_dir ${PROJECT_BINARY_DIR}/package/icon)
set(FABRICATOR_ICON ${icon_dir}/fabricator.ico)
set(icon_sizes 16 20 24 32 40 48 64)
set(icon_pictures "")
set(icon_commands "")
foreach(size IN LISTS icon_sizes ITEMS 256)
    list(APPEND icon_commands COMMAND ${FABRICATOR_RSVG_CONVERT} -w ${size} -h ${size}
         -o ${icon_dir}/${size}.png ${PROJECT_SOURCE_DIR}/data/fabricator.svg)
    if(size EQUAL 256)
        list(APPEND icon_pictures --raw=${icon_dir}/${size}.png)
    else()
        list(APPEND icon_pictures ${icon_dir}/${size}.png)
    endif()
endforeach()
add_custom_command(OUTPUT ${FABRICATOR_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    ${icon_commands}
    COMMAND ${FABRICATOR_ICOTOOL} --create --output=${FABRICATOR_ICON} ${icon_pictures}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/fabricator.svg
    COMMENT "The programs' icon, from data/fabricator.svg")
add_custom_target(fabricator_icon DEPENDS ${FABRICATOR_ICON})

# Gives the program TARGET its resources, with DESCRIPTION as what Windows calls it.
function(fabricator_windows_resources target description)
    set(FABRICATOR_RC_NAME ${target})
    set(FABRICATOR_RC_DESCRIPTION "${description}")
    set(FABRICATOR_RC_MANIFEST ${PROJECT_BINARY_DIR}/package/${target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/data/windows/program.manifest.in ${FABRICATOR_RC_MANIFEST} @ONLY)
    set(rc ${PROJECT_BINARY_DIR}/package/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/data/windows/program.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
                                OBJECT_DEPENDS "${FABRICATOR_ICON};${FABRICATOR_RC_MANIFEST}")
    add_dependencies(${target} fabricator_icon)
endfunction()

fabricator_windows_resources(fabricator "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
fabricator_windows_resources(fabricator-cli "Command line of the ${PROJECT_NAME} configurator")
