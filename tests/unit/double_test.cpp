// The double arithmetic the sine and cosine and Extended64 are built on: each
// sum, product and quotient rounded to double as it is formed, none kept wider
// and none fused with the next. The headers refuse to compile where the compiler
// says doubles are evaluated wider (FLT_EVAL_METHOD); this checks what the
// processor, or the emulator, does. 32-bit x86 needs SSE2 arithmetic for it
// (-mfpmath=sse): on the x87 unit 1 + 2^-60 stays 1 + 2^-60 in its register.
// Nothing of src/ is included, so this compiles under any flags.
#include <gtest/gtest.h>

namespace {

// Volatile, so the compiler neither evaluates the expressions itself nor reuses
// one rounded result for another: every use is a fresh read.
volatile double one = 1, tiny = 0x1p-60, third = 1.0 / 3, three = 3;

TEST(DoubleArithmetic, RoundsEachOperationToDouble)
{
    const double sum = one + tiny;
    EXPECT_EQ(sum - one, 0.0) << "a sum kept wider than double";

    // Stored through memory, so each is surely a double; the same expression
    // formed again must equal it.
    volatile double product = third * third, quotient = one / three;
    EXPECT_EQ(third * third - product, 0.0) << "a product kept wider than double, or fused with the subtraction";
    EXPECT_EQ(one / three - quotient, 0.0) << "a quotient kept wider than double";
}

} // namespace
