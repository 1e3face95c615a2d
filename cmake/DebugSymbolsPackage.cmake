# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS). CPack's debug symbols package
# lists the md5 sums of its files under the paths of its own staging directory, ships the .debug files
# executable and has no documentation directory. It is made again here as Debian's own tools make one:
# the .debug files 0644, their md5 sums, and /usr/share/doc/fabricator-dbgsym a link to the directory
# of fabricator, on which it depends in its exact version.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
        continue()
    endif()
    set(root ${CPACK_TOPLEVEL_DIRECTORY}/dbgsym-root)
    file(REMOVE_RECURSE ${root})
    execute_process(COMMAND dpkg-deb -R ${package} ${root} COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE debug_files LIST_DIRECTORIES false RELATIVE ${root} ${root}/usr/*)
    list(SORT debug_files)
    set(md5sums "")
    foreach(debug_file IN LISTS debug_files)
        file(CHMOD ${root}/${debug_file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        file(MD5 ${root}/${debug_file} sum)
        string(APPEND md5sums "${sum}  ${debug_file}\n")
    endforeach()
    file(WRITE ${root}/DEBIAN/md5sums "${md5sums}")
    string(REGEX REPLACE "^.*/([^/_]+)-dbgsym_[^/]*$" "\\1" main_package "${package}")
    file(MAKE_DIRECTORY ${root}/usr/share/doc)
    file(CREATE_LINK ${main_package} ${root}/usr/share/doc/${main_package}-dbgsym SYMBOLIC)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b ${root} ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${root})
endforeach()
