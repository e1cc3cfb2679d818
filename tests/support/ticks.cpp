#include "ticks.h"

#include <utility>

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

#ifdef __EMSCRIPTEN__
// SDL is linked statically into WebAssembly, where a second SDL_GetTicks would
// clash with its own: the tests link with --wrap=SDL_GetTicks, which sends every
// caller here, the painters included.
extern "C" Uint64 __wrap_SDL_GetTicks(void) { return source(count++); }
#else
// Defined in the test executable, this wins over the shared library's symbol for
// every caller in the process, the painters included.
extern "C" Uint64 SDL_GetTicks(void) { return source(count++); }
#endif
