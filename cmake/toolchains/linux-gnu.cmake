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

# The target's own C library, loader and libstdc++ all come from /usr/<triple>.
# The library path says so too: otherwise the cross loader (glibc 2.36-8cross1)
# also searches /lib/<triple> and /lib32, where a multiarch or 32-bit libc of
# another Debian revision may be installed, and the two never agree on their
# private interface (pthread_create then never returns).
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triple} -E LD_LIBRARY_PATH=/usr/${triple}/lib)
