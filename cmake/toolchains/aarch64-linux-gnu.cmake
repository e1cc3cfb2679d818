# AArch64 Linux (g++-aarch64-linux-gnu): long double is a 113-bit quad, so the
# painters' wide type is Extended64.
set(triple aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
