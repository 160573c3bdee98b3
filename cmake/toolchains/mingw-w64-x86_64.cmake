# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread and friends).
# Executables are linked statically so they run under Wine, or on Windows, without the MinGW DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Libraries and packages come from the mingw sysroot and from the prefix the cross build installs its
# own dependencies into (CMAKE_PREFIX_PATH); build tools come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(CORVANTA_WINE NAMES wine wine64)
if(CORVANTA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CORVANTA_WINE})
endif()
