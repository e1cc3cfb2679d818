// Extended64 against x87's long double, bit for bit: what the unit test
// (extended_test.cpp) and the fuzz target (fuzz/arithmetic.cpp) compare with.
// Only where long double is x87's own type.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstring>

#include "extended.h"
#include "same_bits.h"

static_assert(LDBL_MANT_DIG == 64, "the comparison needs x87's long double");

namespace x87 {

using Ext = Extended64;
using X87 = long double;

// Extended64 holds the long double's exact value as canonical hi + lo.
inline bool sameValue(const Ext &e, X87 l)
{
    const double hi = double(l);
    if (!std::isfinite(hi))
        return sameBits(e.hi, hi) && e.lo == 0;
    return sameBits(e.hi, hi) && e.lo == double(l - hi);
}

// The long double as Extended64.
inline Ext toExt(X87 l) { return Ext::pair(double(l), double(l - double(l))); }

} // namespace x87
