# 32-bit ARM Linux with the soft-float ABI (g++-arm-linux-gnueabi, Debian's
# armel, ARMv5TE): no floating-point unit is assumed, so every float and double
# operation is a call into libgcc's software routines; long double is double,
# so the wide type is Extended64.
set(triple arm-linux-gnueabi)
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
