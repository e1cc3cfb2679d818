# 64-bit MIPS Linux, little-endian, n64 ABI (g++-mips64el-linux-gnuabi64, at
# Debian's MIPS64r2 baseline): long double is a 113-bit quad done in software,
# so the wide type is Extended64.
set(triple mips64el-linux-gnuabi64)
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(qemu qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
