# fabricator_path_definitions(TARGET NAME PATH [NAME PATH ...]): defines each NAME for TARGET as the
# string of its PATH (a file or directory of the checkout or of the build tree; generator expressions
# allowed) relative to the build directory of the target, with "./" before it. The program runs there:
# ctest runs each test in its directory, and scripts/fab the benchmarks and tools. An absolute path
# compiled into an object would tie the object to this checkout, and a compiler cache could not hand
# it to another checkout of the same sources.
function(fabricator_path_definitions target)
    set(pairs ${ARGN})
    list(LENGTH pairs count)
    math(EXPR odd "${count} % 2")
    if(count EQUAL 0 OR odd)
        message(FATAL_ERROR "fabricator_path_definitions(${target} NAME PATH ...): a path for every name")
    endif()
    while(pairs)
        list(POP_FRONT pairs name path)
        target_compile_definitions(${target} PRIVATE
            ${name}="./$<PATH:RELATIVE_PATH,${path},$<TARGET_PROPERTY:${target},BINARY_DIR>>")
    endwhile()
endfunction()
