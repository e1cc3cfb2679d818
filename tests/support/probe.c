/*
 * A preload library that watches and steers the real program through real SDL.
 * Each hooked call is logged, may be made to fail, and then goes on to SDL's own.
 *
 *   PROBE_LOG=file          append one line per hooked call ("SDL_LockTexture", ...)
 *   PROBE_FAIL=name:n       make the n-th call of name fail (n counts from 1)
 *   PROBE_FAIL_SAYS=text    the error an injected failure leaves (default "probe: injected
 *                           failure"; empty, none at all)
 *   PROBE_PUSH=f:ev,ev,...  push events (quit, key, mouse, window) just before the
 *                           drain of frame f (f counts from 1)
 *   PROBE_FRAMES=n          push a quit event after the n-th present
 *   PROBE_DUMP=dir          after frame f is painted write dir/frame-f.raw (the 320 words
 *                           of each of the 240 rows as locked, each little-endian) and
 *                           before it is presented dir/window-f.bmp
 *   PROBE_DUMP_EVERY=k      dump only frames 1, 1 + k, 1 + 2k, ... (default: every frame)
 *   PROBE_TICKS=t[/r]       SDL_GetTicks gives t, one more every r reads (default: never)
 *   PROBE_PITCH=n           SDL_LockTexture hands out the probe's own memory, rows n bytes
 *                           apart and filled with a stray pattern, as a renderer that pads
 *                           its rows would; on unlock the probe copies the 320 words of
 *                           each row into SDL's texture. The frame dump reads the rows
 *                           at that pitch too. A write outside the 1,280 bytes of each
 *                           row (into a row's padding, or a row's worth before or after
 *                           the buffer) is reported on stderr, once.
 *
 * Whatever the preload, a surface the program destroys has its size and pitch
 * overwritten just before SDL frees it, so a read of them after destruction gives
 * nonsense rather than the values a freed block happens to keep; and a surface SDL
 * handed the program (SDL_LoadBMP, SDL_ConvertSurface) that it has not destroyed
 * by SDL_Quit is reported on stderr.
 *
 * Built as probe_allocs (PROBE_COUNT_ALLOCS defined) it also counts every malloc,
 * calloc and realloc, and watches the resident set:
 *   PROBE_ALLOCS=file       write the figures to file as SDL shuts down (see the end)
 *   PROBE_WARM=n            the frames counted as warm-up (default 100)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL3/SDL.h>
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

/* SDL's own function of that name, looked up once. */
#define REAL(name)                               \
    ({                                           \
        static __typeof__(&name) fn;             \
        if (!fn)                                 \
            fn = (__typeof__(&name))real(#name); \
        fn;                                      \
    })

#ifdef PROBE_COUNT_ALLOCS
static void probeOwn(int delta);
static void paintingWindow(int open);
static void framePresented(void);
static void writeAllocSummary(void);
#else
#define probeOwn(delta) ((void)0)
#define paintingWindow(open) ((void)0)
#define framePresented() ((void)0)
#define writeAllocSummary() ((void)0)
#endif

static void *real(const char *name)
{
    probeOwn(1);
    void *fn = dlsym(RTLD_NEXT, name);
    probeOwn(-1);
    if (!fn) {
        fprintf(stderr, "probe: no %s\n", name);
        abort();
    }
    return fn;
}

static int presents, locks, pushed, quitPushed;
static void *lockedPixels;
static int lockedPitch;

/* PROBE_PITCH: the memory handed out, a row's worth of guard on either side, and
 * SDL's own behind it. */
static unsigned char *paddedBlock, *paddedRows;
static void *sdlPixels;
static int sdlPitch;
static int strayReported;

enum { stray = 0xA5 };

/* The surfaces SDL has handed the program and it still holds. */
static SDL_Surface *held[16];

static void logCall(const char *name)
{
    const char *path = getenv("PROBE_LOG");
    if (!path)
        return;
    FILE *f = fopen(path, "a");
    if (f) {
        fprintf(f, "%s\n", name);
        fclose(f);
    }
}

/* Sets the injected failure's error and gives false. */
static bool injected(void)
{
    const char *says = getenv("PROBE_FAIL_SAYS");
    SDL_SetError("%s", says ? says : "probe: injected failure");
    return false;
}

/* Logs the call and says whether this one is to fail. */
static int failHere(const char *name)
{
    static char counted[64];
    static int calls;
    logCall(name);
    const char *setting = getenv("PROBE_FAIL");
    const char *colon = setting ? strchr(setting, ':') : NULL;
    if (!colon || strncmp(setting, name, (size_t)(colon - setting)) != 0 || name[colon - setting] != '\0')
        return 0;
    if (strcmp(counted, name) != 0) {
        snprintf(counted, sizeof counted, "%s", name);
        calls = 0;
    }
    return ++calls == atoi(colon + 1);
}

/* The first byte at or after from, before to, that is no longer the stray pattern. */
static const unsigned char *written(const unsigned char *from, const unsigned char *to)
{
    for (; from < to; ++from)
        if (*from != stray)
            return from;
    return NULL;
}

/* The handed-out rows' padding and the guards around them must still hold the
 * pattern: the program owns only the 320 words of each row. */
static void checkOutsideRows(void)
{
    const size_t pitch = (size_t)lockedPitch;
    const unsigned char *hit = written(paddedBlock, paddedRows);
    for (int y = 0; !hit && y < 240; ++y)
        hit = written(paddedRows + (size_t)y * pitch + 320 * 4, paddedRows + (size_t)(y + 1) * pitch);
    if (!hit)
        hit = written(paddedRows + 240 * pitch, paddedRows + 241 * pitch);
    if (hit && !strayReported) {
        const long offset = (long)(hit - paddedRows);
        fprintf(stderr, "probe: frame %d wrote byte %ld of the locked rows, outside every row's 1280 bytes\n", locks,
                offset);
        strayReported = 1;
    }
}

static int dumpThisFrame(int frame)
{
    const char *every = getenv("PROBE_DUMP_EVERY");
    int k = every ? atoi(every) : 1;
    return getenv("PROBE_DUMP") && k > 0 && (frame - 1) % k == 0;
}

int SDL_RunApp(int argc, char *argv[], SDL_main_func mainFunction, void *reserved)
{
    logCall("SDL_RunApp");
    return REAL(SDL_RunApp)(argc, argv, mainFunction, reserved);
}

bool SDL_Init(SDL_InitFlags flags)
{
    if (failHere("SDL_Init"))
        return injected();
    return REAL(SDL_Init)(flags);
}

void SDL_Quit(void)
{
    int kept = 0;
    for (int i = 0; i < 16; ++i)
        kept += held[i] != NULL;
    if (kept)
        fprintf(stderr, "probe: %d surface(s) SDL handed the program never destroyed\n", kept);
    writeAllocSummary();
    logCall("SDL_Quit");
    REAL(SDL_Quit)();
}

SDL_Window *SDL_CreateWindow(const char *title, int w, int h, SDL_WindowFlags flags)
{
    if (failHere("SDL_CreateWindow")) {
        injected();
        return NULL;
    }
    return REAL(SDL_CreateWindow)(title, w, h, flags);
}

void SDL_DestroyWindow(SDL_Window *window)
{
    logCall("SDL_DestroyWindow");
    REAL(SDL_DestroyWindow)(window);
}

SDL_Renderer *SDL_CreateRenderer(SDL_Window *window, const char *name)
{
    if (failHere("SDL_CreateRenderer")) {
        injected();
        return NULL;
    }
    return REAL(SDL_CreateRenderer)(window, name);
}

void SDL_DestroyRenderer(SDL_Renderer *renderer)
{
    logCall("SDL_DestroyRenderer");
    REAL(SDL_DestroyRenderer)(renderer);
}

SDL_Texture *SDL_CreateTexture(SDL_Renderer *renderer, SDL_PixelFormat format, SDL_TextureAccess access, int w, int h)
{
    if (failHere("SDL_CreateTexture")) {
        injected();
        return NULL;
    }
    return REAL(SDL_CreateTexture)(renderer, format, access, w, h);
}

void SDL_DestroyTexture(SDL_Texture *texture)
{
    logCall("SDL_DestroyTexture");
    REAL(SDL_DestroyTexture)(texture);
}

bool SDL_LockTexture(SDL_Texture *texture, const SDL_Rect *rect, void **pixels, int *pitch)
{
    ++locks;
    if (failHere("SDL_LockTexture"))
        return injected();
    bool ok = REAL(SDL_LockTexture)(texture, rect, pixels, pitch);
    const char *padded = getenv("PROBE_PITCH");
    if (ok && padded) {
        const int n = atoi(padded);
        if (!paddedBlock) {
            probeOwn(1);
            paddedBlock = malloc((size_t)n * 242);
            probeOwn(-1);
            paddedRows = paddedBlock + n;
        }
        /* Whatever the program leaves unwritten shows as this pattern. */
        memset(paddedBlock, stray, (size_t)n * 242);
        sdlPixels = *pixels;
        sdlPitch = *pitch;
        *pixels = paddedRows;
        *pitch = n;
    }
    lockedPixels = ok ? *pixels : NULL;
    lockedPitch = ok ? *pitch : 0;
    paintingWindow(ok);
    return ok;
}

void SDL_UnlockTexture(SDL_Texture *texture)
{
    paintingWindow(0);
    logCall("SDL_UnlockTexture");
    if (lockedPixels && dumpThisFrame(locks)) {
        char path[4096];
        snprintf(path, sizeof path, "%s/frame-%d.raw", getenv("PROBE_DUMP"), locks);
        FILE *f = fopen(path, "wb");
        if (f) {
            /* The words' values, not the processor's byte order, are the file's. */
            Uint32 row[320];
            for (int y = 0; y < 240; ++y) {
                const Uint32 *words = (const Uint32 *)((const unsigned char *)lockedPixels +
                                                       (size_t)y * (size_t)lockedPitch);
                for (int x = 0; x < 320; ++x)
                    row[x] = SDL_Swap32LE(words[x]);
                fwrite(row, 4, 320, f);
            }
            fclose(f);
        }
    }
    if (lockedPixels && lockedPixels == paddedRows) {
        checkOutsideRows();
        for (int y = 0; y < 240; ++y)
            memcpy((unsigned char *)sdlPixels + (size_t)y * (size_t)sdlPitch,
                   paddedRows + (size_t)y * (size_t)lockedPitch, 320 * 4);
    }
    REAL(SDL_UnlockTexture)(texture);
}

static SDL_Surface *handedOut(SDL_Surface *surface)
{
    for (int i = 0; surface && i < 16; ++i)
        if (!held[i]) {
            held[i] = surface;
            break;
        }
    return surface;
}

SDL_Surface *SDL_LoadBMP(const char *file)
{
    if (failHere("SDL_LoadBMP")) {
        injected();
        return NULL;
    }
    return handedOut(REAL(SDL_LoadBMP)(file));
}

SDL_Surface *SDL_ConvertSurface(SDL_Surface *surface, SDL_PixelFormat format)
{
    return handedOut(REAL(SDL_ConvertSurface)(surface, format));
}

void SDL_DestroySurface(SDL_Surface *surface)
{
    /* Only the last reference frees it; w, h and pitch are not read on the way out. */
    if (surface && surface->refcount == 1) {
        surface->w = -0x5A5A5A5B;
        surface->h = -0x5A5A5A5B;
        surface->pitch = -0x5A5A5A5B;
        for (int i = 0; i < 16; ++i)
            if (held[i] == surface)
                held[i] = NULL;
    }
    REAL(SDL_DestroySurface)(surface);
}

SDL_Texture *SDL_CreateTextureFromSurface(SDL_Renderer *renderer, SDL_Surface *surface)
{
    if (failHere("SDL_CreateTextureFromSurface")) {
        injected();
        return NULL;
    }
    return REAL(SDL_CreateTextureFromSurface)(renderer, surface);
}

bool SDL_RenderTexture(SDL_Renderer *renderer, SDL_Texture *texture, const SDL_FRect *src, const SDL_FRect *dst)
{
    logCall("SDL_RenderTexture");
    return REAL(SDL_RenderTexture)(renderer, texture, src, dst);
}

bool SDL_RenderPresent(SDL_Renderer *renderer)
{
    logCall("SDL_RenderPresent");
    ++presents;
    if (dumpThisFrame(presents)) {
        SDL_Surface *shot = SDL_RenderReadPixels(renderer, NULL);
        if (shot) {
            char path[4096];
            snprintf(path, sizeof path, "%s/window-%d.bmp", getenv("PROBE_DUMP"), presents);
            SDL_SaveBMP(shot, path);
            SDL_DestroySurface(shot);
        }
    }
    bool ok = REAL(SDL_RenderPresent)(renderer);
    framePresented();
    const char *frames = getenv("PROBE_FRAMES");
    if (frames && presents >= atoi(frames) && !quitPushed) {
        SDL_Event quit = {.type = SDL_EVENT_QUIT};
        SDL_PushEvent(&quit);
        quitPushed = 1;
    }
    return ok;
}

static void pushEvents(const char *list)
{
    char copy[256];
    snprintf(copy, sizeof copy, "%s", list);
    for (char *save, *name = strtok_r(copy, ",", &save); name; name = strtok_r(NULL, ",", &save)) {
        SDL_Event event;
        SDL_zero(event);
        if (strcmp(name, "quit") == 0)
            event.type = SDL_EVENT_QUIT;
        else if (strcmp(name, "key") == 0) {
            event.type = SDL_EVENT_KEY_DOWN;
            event.key.key = SDLK_ESCAPE;
            event.key.down = true;
        } else if (strcmp(name, "mouse") == 0)
            event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        else if (strcmp(name, "window") == 0)
            event.type = SDL_EVENT_WINDOW_FOCUS_LOST;
        else
            continue;
        SDL_PushEvent(&event);
    }
}

bool SDL_PollEvent(SDL_Event *event)
{
    const char *setting = getenv("PROBE_PUSH");
    if (setting && !pushed && presents + 1 == atoi(setting)) {
        const char *colon = strchr(setting, ':');
        if (colon)
            pushEvents(colon + 1);
        pushed = 1;
    }
    bool got = REAL(SDL_PollEvent)(event);
    if (got && event->type == SDL_EVENT_QUIT)
        logCall("quit event");
    return got;
}

Uint64 SDL_GetTicks(void)
{
    static int parsed, scripted;
    static unsigned long long start, per, reads;
    if (!parsed) {
        const char *setting = getenv("PROBE_TICKS");
        if (setting) {
            char *end;
            start = strtoull(setting, &end, 10);
            per = *end == '/' ? strtoull(end + 1, NULL, 10) : 0;
            scripted = 1;
        }
        parsed = 1;
    }
    if (!scripted)
        return REAL(SDL_GetTicks)();
    return start + (per > 0 ? reads++ / per : 0);
}

#ifdef PROBE_COUNT_ALLOCS
/*
 * The allocation counter. Everything between SDL_LockTexture returning and
 * SDL_UnlockTexture being called is the program's own painting, so what is
 * allocated in that window is the program's. Everything else is SDL's, and the
 * probe's own look-ups are left out of both. The figures, one "name value" a line:
 *   frames            frames presented
 *   painting          allocations while painting, all frames
 *   painting_first    of those, in the first frame
 *   before_loop       allocations before the first lock (set-up, the overlay)
 *   after_warm        allocations from the end of warm-up to the last present
 *   rss_warm_kib      resident set at the end of warm-up
 *   rss_end_kib       resident set at the last present
 *   rss_max_kib       the largest resident set seen at a present after warm-up
 *   rss_at N KIB      the resident set at every 1000th present
 */
#include <fcntl.h>
#include <unistd.h>

extern void *__libc_malloc(size_t size);
extern void *__libc_calloc(size_t count, size_t size);
extern void *__libc_realloc(void *old, size_t size);

static unsigned long long allocsAll, allocsPainting, allocsPaintingFirst, allocsBeforeLoop, allocsAtWarm, allocsAtLast;
static int own, painting, loopStarted;
static long rssWarm, rssEnd, rssMax, rssSamples[1000];

static void counted(void)
{
    if (own)
        return;
    ++allocsAll;
    if (painting) {
        ++allocsPainting;
        if (locks == 1)
            ++allocsPaintingFirst;
    }
}

void *malloc(size_t size)
{
    counted();
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    counted();
    return __libc_calloc(count, size);
}

void *realloc(void *old, size_t size)
{
    counted();
    return __libc_realloc(old, size);
}

static void probeOwn(int delta) { own += delta; }

static void paintingWindow(int open)
{
    if (open && !loopStarted) {
        allocsBeforeLoop = allocsAll;
        loopStarted = 1;
    }
    painting = open;
}

/* Read with plain system calls: the C library's stdio would allocate. */
static long residentKib(void)
{
    char text[128] = {0};
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return -1;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    long pages = 0;
    if (n > 0)
        sscanf(text, "%*s %ld", &pages);
    return pages * (sysconf(_SC_PAGESIZE) / 1024);
}

static void framePresented(void)
{
    const char *warmText = getenv("PROBE_WARM");
    const int warm = warmText ? atoi(warmText) : 100;
    if (presents < warm)
        return;
    own = 1;
    const long rss = residentKib();
    own = 0;
    if (presents == warm) {
        rssWarm = rssMax = rss;
        allocsAtWarm = allocsAll;
    }
    rssEnd = rss;
    allocsAtLast = allocsAll;
    if (rss > rssMax)
        rssMax = rss;
    if (presents % 1000 == 0 && presents / 1000 <= 1000)
        rssSamples[presents / 1000 - 1] = rss;
}

static void writeAllocSummary(void)
{
    const char *path = getenv("PROBE_ALLOCS");
    if (!path)
        return;
    const unsigned long long afterWarm = allocsAtLast - allocsAtWarm;
    own = 1;
    FILE *f = fopen(path, "w");
    if (f) {
        fprintf(f, "frames %d\npainting %llu\npainting_first %llu\nbefore_loop %llu\nafter_warm %llu\n", presents,
                allocsPainting, allocsPaintingFirst, allocsBeforeLoop, afterWarm);
        fprintf(f, "rss_warm_kib %ld\nrss_end_kib %ld\nrss_max_kib %ld\n", rssWarm, rssEnd, rssMax);
        for (int i = 0; i < 1000 && rssSamples[i]; ++i)
            fprintf(f, "rss_at %d %ld\n", (i + 1) * 1000, rssSamples[i]);
        fclose(f);
    }
    own = 0;
}
#endif
