# 32-bit ARM Linux with hardware floating point (g++-arm-linux-gnueabihf), as
# on a Raspberry Pi: long double is double, so the wide type is Extended64.
set(triple arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
