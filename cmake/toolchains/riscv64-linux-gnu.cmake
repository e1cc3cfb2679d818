# 64-bit RISC-V Linux (g++-riscv64-linux-gnu): long double is a 113-bit quad,
# so the wide type is Extended64.
set(triple riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(qemu qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
