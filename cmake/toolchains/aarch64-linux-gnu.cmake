# AArch64 Linux with Debian's cross GCC (g++-aarch64-linux-gnu), whose C library
# lives in /usr/aarch64-linux-gnu. Programs built here run on x86-64 under
# qemu-user, which ctest and GoogleTest's test discovery use on their own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Headers, libraries and packages come from the target's tree only, so nothing
# of the build machine's (its X11, its SDL3, its GoogleTest) leaks in; the
# target's SDL3 is named by SDL3_DIR. Debian's arm64 packages (multiarch: the
# window-system libraries SDL3 builds against) live in the build machine's tree
# under /usr/lib/aarch64-linux-gnu, which the library architecture confines the
# second root to.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
