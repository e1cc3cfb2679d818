# 32-bit MIPS Linux, little-endian, o32 ABI with hardware floating point
# (g++-mipsel-linux-gnu, at Debian's MIPS32r2 baseline): long double is
# double, so the wide type is Extended64.
set(triple mipsel-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(qemu qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
