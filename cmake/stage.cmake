# Copies a content folder into the program folder, leaving out the placeholders that keep empty
# folders in the repository. Run as: cmake -DSRC=... -DDST=... -P stage.cmake
file(MAKE_DIRECTORY "${DST}")
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
foreach(f IN LISTS files)
    get_filename_component(name "${f}" NAME)
    if(name STREQUAL ".gitkeep")
        continue()
    endif()
    get_filename_component(dir "${DST}/${f}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${SRC}/${f}" "${DST}/${f}" ONLY_IF_DIFFERENT)
endforeach()
