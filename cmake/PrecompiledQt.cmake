# Qt's headers take most of the time of every compile. Each library precompiles the Qt modules it
# builds on once, and the tests share two precompiled sets, one for tests of the core and one for
# tests of the windows, so that a test's compile parses only its own code and Qt Test.
# Only module headers that do not depend on which other Qt modules a target links go in: a header
# that reads QT_GUI_LIB or the like would make the shared set invalid for some tests.
option(FABRICATOR_PCH "Precompile Qt's headers" ON)

set(FABRICATOR_PCH_CORE <QtCore/QtCore>)
set(FABRICATOR_PCH_WIDGETS ${FABRICATOR_PCH_CORE} <QtGui/QtGui> <QtWidgets/QtWidgets>)

# fabricator_precompile_qt(TARGET CORE|WIDGETS)
function(fabricator_precompile_qt target set)
    if(FABRICATOR_PCH)
        target_precompile_headers(${target} PRIVATE ${FABRICATOR_PCH_${set}})
        # clang records the times of the headers in a precompiled set and refuses the set when they
        # differ from those on disk, as they do for a set that a compiler cache hands over from another
        # checkout: the times are left out.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
        endif()
    endif()
endfunction()

# fabricator_reuse_precompiled_qt(TARGET FROM): TARGET uses FROM's precompiled set.
function(fabricator_reuse_precompiled_qt target from)
    if(FABRICATOR_PCH)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()
