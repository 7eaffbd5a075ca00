# Cross build for 64-bit ARM Linux (arm64) with Debian's g++-aarch64-linux-gnu.
# Everything is linked statically, so qemu-aarch64 runs the binaries without an ARM sysroot;
# the emulator is also what gtest_discover_tests uses to list the tests at build time.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(PELLANDOR_QEMU_AARCH64 qemu-aarch64)
if(PELLANDOR_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELLANDOR_QEMU_AARCH64})
endif()

# Libraries and headers come from the ARM tree (and from prefixes named in CMAKE_FIND_ROOT_PATH,
# such as a GoogleTest built with this same file); programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
