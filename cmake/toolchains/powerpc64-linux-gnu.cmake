# 64-bit POWER Linux, big-endian (g++-powerpc64-linux-gnu, Debian's ppc64
# port): long double is IBM's double-double, so the wide type is Extended64;
# fused multiply-adds as on ppc64el.
set(triple powerpc64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64)
set(qemu qemu-ppc64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
