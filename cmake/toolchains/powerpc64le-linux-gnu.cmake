# 64-bit POWER Linux, little-endian (g++-powerpc64le-linux-gnu): long double
# is IBM's double-double (106 bits, not IEEE), so the wide type is Extended64.
# POWER has fused multiply-adds, which GCC would contract a * b + c into
# without -ffp-contract=off.
set(triple powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(qemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
