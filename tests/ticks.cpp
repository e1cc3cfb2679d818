#include "ticks.h"

#include <SDL3/SDL_timer.h>

namespace {
std::function<uint64_t(uint64_t)> source = [](uint64_t) { return uint64_t(0); };
uint64_t count = 0;
} // namespace

void ticks::script(std::function<uint64_t(uint64_t)> s)
{
    source = std::move(s);
    count = 0;
}

uint64_t ticks::reads() { return count; }

// Defined in the test executable, this wins over the shared library's symbol for
// every caller in the process, the painters included.
extern "C" Uint64 SDL_GetTicks(void) { return source(count++); }
