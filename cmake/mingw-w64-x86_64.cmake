# Cross build for 64-bit Windows with Debian's g++-mingw-w64-x86-64-posix (POSIX threads).
# Linked statically (libstdc++, libgcc, winpthread), the .exe needs only Windows' own DLLs.
# Wine runs the test binaries, gtest_discover_tests' listing at build time included; set
# WINEPREFIX to a scratch folder and WINEDEBUG=-all around the build for a quiet first start.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian installs the 64-bit loader outside PATH.
find_program(PELLANDOR_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(PELLANDOR_WINE64 NAMES wine64)
if(PELLANDOR_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELLANDOR_WINE64})
endif()

# Libraries and headers come from the MinGW tree (and from prefixes named in
# CMAKE_FIND_ROOT_PATH, such as a GoogleTest built with this same file); programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
