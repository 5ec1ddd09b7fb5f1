# Install rules for Linux desktops: `cmake --install build --prefix DIR` installs
#   DIR/lib/tarvik-vuzurira/    the program folder (trainer, updater, content, pictures)
#   DIR/bin/tarvik-vuzurira     the launcher, which runs each user's own copy of that folder
#   DIR/share/...               menu entry, icons, AppStream metainfo, manual page
# scripts/package.sh builds the .deb from the same tree, with the program folder in /opt.

set(TARVIK_VERSION_NUMBER 1001 CACHE STRING
    "Program version number written to doc/ver.txt of an installed program folder")
set(TARVIK_APP_ID org.tarvikvuzurira.TarvikVuzurira)
set(linux_dir ${CMAKE_SOURCE_DIR}/packaging/linux)
set(program_dest lib/tarvik-vuzurira)

# The icon in every hicolor size, drawn by the picture generator. Unchanged icons keep their file
# times, so a stamp marks the run.
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${icon_dir}/icons.stamp
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:picgen>
        --icons ${icon_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${icon_dir}/icons.stamp
    DEPENDS picgen COMMENT "Drawing the program's icon" VERBATIM)
add_custom_target(app_icons ALL DEPENDS ${icon_dir}/icons.stamp)

install(TARGETS TarvirUvevavaz RUNTIME DESTINATION ${program_dest})
if(TARGET TarvidErevuz)
    install(TARGETS TarvidErevuz RUNTIME DESTINATION ${program_dest})
endif()
# Content comes from the sources and the generated pictures, never from the staged folder as a
# whole: a trainer run from build/program leaves learner files and a server's password there.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/Questions ${CMAKE_SOURCE_DIR}/content/doc
    ${TARVIK_PROGRAM_DIR}/images ${TARVIK_PROGRAM_DIR}/adds
    DESTINATION ${program_dest} PATTERN .gitkeep EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/content/TarvirUvevavaz.ini DESTINATION ${program_dest})
file(WRITE ${CMAKE_BINARY_DIR}/packaging/ver.txt "${TARVIK_VERSION_NUMBER}\r\n")
install(FILES ${CMAKE_BINARY_DIR}/packaging/ver.txt DESTINATION ${program_dest}/doc)

# The launcher names the program folder by its full path, known only at install time.
install(CODE "
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    set(FOLDER \"\${prefix}/${program_dest}\")
    set(OUT \"${CMAKE_BINARY_DIR}/packaging/tarvik-vuzurira\")
    include(\"${linux_dir}/launcher.cmake\")
    file(INSTALL \"\${OUT}\" DESTINATION \"\${prefix}/bin\" USE_SOURCE_PERMISSIONS)
")
install(FILES ${linux_dir}/${TARVIK_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${linux_dir}/${TARVIK_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${linux_dir}/tarvik-vuzurira.1 DESTINATION share/man/man1)
install(DIRECTORY ${icon_dir}/ DESTINATION share/icons/hicolor PATTERN icons.stamp EXCLUDE)
