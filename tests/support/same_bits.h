// Whether two results are the same, bit for bit: -0 and +0 apart, and any NaN
// the same as any other, payloads not being part of the contract. The painters'
// results must be this equal to the formulas', on every platform.
#pragma once

#include <cmath>
#include <cstring>

template <class T> bool sameBits(T a, T b)
{
    if (std::isnan(a) && std::isnan(b))
        return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}
