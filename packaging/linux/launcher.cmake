# Writes the launcher for a program folder: cmake -DFOLDER=... -DOUT=... -P launcher.cmake
# (also included by the install rules with the same variables set).
if(FOLDER MATCHES "'")
    message(FATAL_ERROR "the program folder must not contain a quote: ${FOLDER}")
endif()
set(TARVIK_PROGRAM_FOLDER "${FOLDER}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/tarvik-vuzurira.in" "${OUT}" @ONLY)
file(CHMOD "${OUT}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
