# Building for Windows: where the DLLs the programs load come from, and, when cross-building, how the
# programs and tests of the build tree run here (under wine).

# The DLLs come from the Qt for Windows and MinGW's runtime.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core_dll)
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_bin_dir "${qt_core_dll}" DIRECTORY)
set(dll_dirs ${qt_bin_dir})
foreach(runtime_dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_dll}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}")
        message(FATAL_ERROR "The MinGW compiler does not know where its ${runtime_dll} is")
    endif()
    get_filename_component(runtime_path "${runtime_path}" REALPATH)
    get_filename_component(runtime_dir "${runtime_path}" DIRECTORY)
    list(APPEND dll_dirs ${runtime_dir})
endforeach()
set(FABRICATOR_WINDOWS_DLL_DIRS ${dll_dirs}
    CACHE INTERNAL "Where the DLLs of the Windows programs are found, also for running them in the build tree")
find_program(FABRICATOR_WINDOWS_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump REQUIRED)

# A cross-built program runs under wine64 with those DLLs on its path (WINEPATH) and, unless told
# otherwise, without wine's own messages (CROSSCOMPILING_EMULATOR), and the tests through wine-test;
# the wine prefix is the caller's (WINEPREFIX).
if(CMAKE_CROSSCOMPILING)
    find_program(FABRICATOR_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
    find_program(FABRICATOR_WINE NAMES wine64 wine)
    if(FABRICATOR_WINE)
        set(wine_path "")
        foreach(dir IN LISTS FABRICATOR_WINDOWS_DLL_DIRS)
            string(REPLACE "/" "\\" dir "Z:${dir}")
            list(APPEND wine_path "${dir}")
        endforeach()
        set(FABRICATOR_WINE_PATH "${wine_path}")
        configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${PROJECT_BINARY_DIR}/wine-run @ONLY
                       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                        WORLD_READ WORLD_EXECUTE)
        configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-test.in ${PROJECT_BINARY_DIR}/wine-test @ONLY
                       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                        WORLD_READ WORLD_EXECUTE)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
        set(FABRICATOR_TEST_LAUNCHER ${PROJECT_BINARY_DIR}/wine-test)
    endif()
endif()
