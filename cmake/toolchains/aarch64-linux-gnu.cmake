# AArch64 Linux (g++-aarch64-linux-gnu): long double is a 113-bit quad, so the
# painters' wide type is Extended64.
set(triple aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

# Debian's arm64 packages (multiarch: the window-system libraries SDL3 builds
# against) live in the build machine's tree under /usr/lib/aarch64-linux-gnu,
# which the library architecture confines this second root to.
list(APPEND CMAKE_FIND_ROOT_PATH /)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
