// The unit tests' tick counter: it takes the place of SDL's, so a test decides
// what every single read returns.
#pragma once

#include <cstdint>
#include <functional>

namespace ticks {

// From now on read n (counted from 0 at this call) returns source(n).
void script(std::function<uint64_t(uint64_t read)> source);
// Every read returns t.
inline void hold(uint64_t t)
{
    script([t](uint64_t) { return t; });
}
// How many reads since the last script or hold.
uint64_t reads();

} // namespace ticks
