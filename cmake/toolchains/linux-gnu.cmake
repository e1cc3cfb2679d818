# What every Linux cross build with Debian's cross GCC shares; each target's own
# file sets `triple` (the compiler's prefix and the C library's folder,
# /usr/<triple>) and CMAKE_SYSTEM_PROCESSOR first. Programs built here run on
# x86-64 under qemu-user, which ctest and GoogleTest's test discovery use on
# their own.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)

# Headers, libraries and packages come from the target's tree only, so nothing
# of the build machine's (its X11, its SDL3, its GoogleTest) leaks in; the
# target's SDL3 is named by SDL3_DIR.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triple})
