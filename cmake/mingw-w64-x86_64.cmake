# Cross-builds for 64-bit Windows with MinGW-w64 (the POSIX-threads flavour, whose libstdc++ has
# std::thread and <filesystem>). The programs it builds run here through Wine.
#   KESTRUM_WINDOWS_PREFIX: where packaging/windows/build-deps installed SDL2, libpng and
#   GoogleTest for this target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# try_compile projects see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KESTRUM_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${KESTRUM_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here (tests, the data-set generator) run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)

# Linked statically, C++ and threads libraries included: a program then needs no DLL but
# SDL2.dll (without it, a missing libwinpthread-1.dll ends the program before it starts). The
# main thread gets the 8 MiB stack it has on Linux, not Windows' 1 MiB.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--stack,8388608")

# zlib links statically, like everything but SDL2.dll.
set(ZLIB_INCLUDE_DIR /usr/${mingw_triple}/include CACHE PATH "")
set(ZLIB_LIBRARY /usr/${mingw_triple}/lib/libz.a CACHE FILEPATH "")
