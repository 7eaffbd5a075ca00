# Cross build for 32-bit ARM Linux (hard-float) with Debian's g++-arm-linux-gnueabihf.
# Everything is linked statically, so qemu-arm runs the binaries without an ARM sysroot;
# the emulator is also what gtest_discover_tests uses to list the tests at build time.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(PELLANDOR_QEMU_ARM qemu-arm)
if(PELLANDOR_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELLANDOR_QEMU_ARM})
endif()

# Libraries and headers come from the ARM tree (and from prefixes named in CMAKE_FIND_ROOT_PATH,
# such as a GoogleTest built with this same file); programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
