/*
 * Counts a program's frames without touching anything else it does: preloaded,
 * it sees only SDL_RenderPresent, reads the clock there, and after enough
 * presents asks the program to quit as closing its window would.
 *
 *   FRAME_COUNT_WARMUP=w   presents let through before the clock starts (default 30,
 *                          at least 1)
 *   FRAME_COUNT_FRAMES=n   presents timed after that (default 300)
 *   FRAME_COUNT_OUT=file   where the one line of results goes (default stderr):
 *                          "frames N seconds S fps F cpu_seconds C renderer NAME
 *                          first_frame L"
 *   FRAME_COUNT_LAUNCH=ns  the real-time clock, in nanoseconds since 1970, just
 *                          before the program was started (date +%s%N); L is the
 *                          time from then to the end of the first present, or -1
 *                          without it
 *
 * The clocks run from the end of present w to the end of present w + n, so they
 * cover exactly n whole frames of the program's own loop. Beside the wall clock
 * goes the processor time of the whole process (every thread, a renderer's
 * included), which a busy machine disturbs much less.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <SDL3/SDL.h>

static long setting(const char *name, long fallback)
{
    const char *v = getenv(name);
    return v && *v ? strtol(v, NULL, 10) : fallback;
}

static double now(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

bool SDL_RenderPresent(SDL_Renderer *renderer)
{
    static bool (*present)(SDL_Renderer *);
    static long warmup = -1, frames, presents;
    static double start, cpuStart, firstFrame = -1;
    if (!present) {
        present = (bool (*)(SDL_Renderer *))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        if (!present) {
            fprintf(stderr, "frame_count: no SDL_RenderPresent to pass on to\n");
            abort();
        }
        warmup = setting("FRAME_COUNT_WARMUP", 30);
        frames = setting("FRAME_COUNT_FRAMES", 300);
        if (warmup < 1)
            warmup = 1; /* the clock starts at a present, never before the first */
        if (frames < 1)
            frames = 1;
    }

    const bool ok = present(renderer);
    ++presents;
    const char *launch = getenv("FRAME_COUNT_LAUNCH");
    if (presents == 1 && launch && *launch)
        firstFrame = now(CLOCK_REALTIME) - (double)strtoll(launch, NULL, 10) * 1e-9;
    if (presents == warmup) {
        start = now(CLOCK_MONOTONIC);
        cpuStart = now(CLOCK_PROCESS_CPUTIME_ID);
    }
    if (presents == warmup + frames) {
        const double seconds = now(CLOCK_MONOTONIC) - start;
        const double cpuSeconds = now(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        const char *path = getenv("FRAME_COUNT_OUT");
        FILE *out = path && *path ? fopen(path, "w") : stderr;
        if (out) {
            const char *name = SDL_GetRendererName(renderer);
            fprintf(out, "frames %ld seconds %.6f fps %.3f cpu_seconds %.6f renderer %s first_frame %.6f\n", frames,
                    seconds, seconds > 0 ? (double)frames / seconds : 0.0, cpuSeconds, name ? name : "?", firstFrame);
            if (out != stderr)
                fclose(out);
        }
        SDL_Event quit = {.type = SDL_EVENT_QUIT};
        SDL_PushEvent(&quit);
    }
    return ok;
}
