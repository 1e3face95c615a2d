# add_unit_test(NAME name SOURCES ... [WIDGETS] [UNIX_ONLY] [LIBS ...] [LABELS ...])
# One test executable per test class, run headless with a fixed locale. It links the core; WIDGETS
# links the windows too, for tests of windows and window parts, left out of a build without them
# (FABRICATOR_GUI off). UNIX_ONLY: a test of what only POSIX systems have (FIFOs, /proc, resource
# limits), left out of a Windows build.
function(add_unit_test)
    cmake_parse_arguments(T "WIDGETS;UNIX_ONLY" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    if((T_UNIX_ONLY AND NOT UNIX) OR (T_WIDGETS AND NOT FABRICATOR_GUI))
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    if(T_WIDGETS)
        target_link_libraries(${T_NAME} PRIVATE fabricator_test_support_widgets ${T_LIBS})
        fabricator_reuse_precompiled_qt(${T_NAME} fabricator_test_pch_widgets)
    else()
        target_link_libraries(${T_NAME} PRIVATE fabricator_test_support ${T_LIBS})
        fabricator_reuse_precompiled_qt(${T_NAME} fabricator_test_pch)
    endif()
    # The test's directory is where its paths start (fabricator_path_definitions).
    add_test(NAME ${T_NAME} COMMAND ${FABRICATOR_TEST_LAUNCHER} $<TARGET_FILE:${T_NAME}>
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8"
        TIMEOUT 300
        LABELS "${T_LABELS}")
endfunction()

# add_cli_test(NAME name [REAL_PROGRAM] [UNIX_ONLY] [SOURCES ...] [LIBS ...])
# A test of the command line from NAME.cpp: it runs the commands in-process (CliRunner.h).
# REAL_PROGRAM: it also starts the built program, which FABRICATOR_CLI names (CliProgram.h).
function(add_cli_test)
    cmake_parse_arguments(T "REAL_PROGRAM;UNIX_ONLY" "NAME" "SOURCES;LIBS" ${ARGN})
    if(T_UNIX_ONLY AND NOT UNIX)
        return()
    endif()
    add_unit_test(NAME ${T_NAME} SOURCES ${T_NAME}.cpp ${T_SOURCES} LIBS fabricator_cli ${T_LIBS})
    if(T_REAL_PROGRAM)
        fabricator_path_definitions(${T_NAME} FABRICATOR_CLI $<TARGET_FILE:fabricator-cli>)
        add_dependencies(${T_NAME} fabricator-cli)
    endif()
endfunction()

