# IBM Z Linux (g++-s390x-linux-gnu): big-endian, and long double is a 113-bit
# quad, so the wide type is Extended64.
set(triple s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
