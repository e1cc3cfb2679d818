# 32-bit x86 Linux (g++-i686-linux-gnu). long double is x87's own 64-bit
# significand, so the wide type is long double, as on x86-64. But GCC's i686
# target does its float and double arithmetic on the x87 unit too, in extended
# precision (FLT_EVAL_METHOD 2): a double sum or product would not be rounded
# to double, which the sine and cosine and Extended64's error-free sums rely
# on (the headers refuse to compile so). SSE2 arithmetic rounds each double
# operation as x86-64 does; every processor since 2003 has it.
set(triple i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(qemu qemu-i386)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
