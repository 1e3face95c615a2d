# Run when the Windows folder is installed: copies into it every DLL that its programs, modules and
# plugins import from FABRICATOR_WINDOWS_DLL_DIRS (the Qt for Windows, MinGW's runtime), and the DLLs
# those import in turn. Every other import is Windows' own. The import tables are read with
# FABRICATOR_WINDOWS_OBJDUMP; names are matched without regard to case, as Windows does. An installation
# that strips (CPack's, CPACK_STRIP_FILES) strips them and the Qt plugins too, with
# FABRICATOR_WINDOWS_STRIP: Debian's MinGW run-time libraries come with their symbol tables.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

foreach(dir IN LISTS FABRICATOR_WINDOWS_DLL_DIRS)
    file(GLOB dlls "${dir}/*.dll")
    foreach(dll IN LISTS dlls)
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" key)
        if(NOT DEFINED offered_${key})
            set(offered_${key} "${dll}")
        endif()
    endforeach()
endforeach()

file(GLOB_RECURSE pending "${root}/*.exe" "${root}/*.dll")
set(seen "")
while(pending)
    list(POP_FRONT pending file)
    execute_process(COMMAND "${FABRICATOR_WINDOWS_OBJDUMP}" -p "${file}" OUTPUT_VARIABLE headers
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Cannot read the import table of ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
    foreach(import IN LISTS imports)
        string(REPLACE "DLL Name: " "" name "${import}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" key)
        list(FIND seen ${key} index)
        if(NOT index EQUAL -1)
            continue()
        endif()
        list(APPEND seen ${key})
        if(DEFINED offered_${key})
            file(INSTALL "${offered_${key}}" DESTINATION "${CMAKE_INSTALL_PREFIX}")
            get_filename_component(installed "${offered_${key}}" NAME)
            list(APPEND pending "${root}/${installed}")
        endif()
    endforeach()
endwhile()

# Stripping writes a new time into each file's header: the release's (FABRICATOR_WINDOWS_TIMESTAMP), so
# that every installation of the same sources holds the same bytes, the ZIP's and the installer's alike.
if(CMAKE_INSTALL_DO_STRIP)
    set(ENV{SOURCE_DATE_EPOCH} "${FABRICATOR_WINDOWS_TIMESTAMP}")
    file(GLOB_RECURSE binaries "${root}/*.exe" "${root}/*.dll")
    foreach(binary IN LISTS binaries)
        execute_process(COMMAND "${FABRICATOR_WINDOWS_STRIP}" "${binary}" RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "Cannot strip ${binary}")
        endif()
    endforeach()
endif()
