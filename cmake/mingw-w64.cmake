# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads, so std::thread and
# std::mutex work). scripts/windows.sh copies this file into its cache: Qt's CMake package records
# the toolchain's path, so the copy the cached Qt was built with must stay where it was.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TARVIK_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TARVIK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVIK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVIK_MINGW}-windres)
set(CMAKE_AR ${TARVIK_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TARVIK_MINGW}-ranlib CACHE FILEPATH "")

# Libraries and headers come from the mingw sysroot and the cache's prefixes only; programs
# (moc, rcc, python) from the build machine.
# TARVIK_WIN_PREFIXES (a CMake list, or the environment variable of that name) names the cached
# prefixes of the cross-built OpenSSL, libcurl, GoogleTest and Qt.
if(NOT TARVIK_WIN_PREFIXES AND DEFINED ENV{TARVIK_WIN_PREFIXES})
    set(TARVIK_WIN_PREFIXES "$ENV{TARVIK_WIN_PREFIXES}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARVIK_WIN_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/${TARVIK_MINGW} ${TARVIK_WIN_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
