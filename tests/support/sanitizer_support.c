/*
 * Linked into every executable of the sanitizer build (QUORVANE_SANITIZE=ON), the
 * program included, so the settings hold however a test or a person starts it.
 */

#include <stdlib.h>

const char *__asan_default_options(void);
const char *__ubsan_default_options(void);
const char *__lsan_default_options(void);
const char *__lsan_default_suppressions(void);
int dlclose(void *handle);

/* Running out of memory is an answer SDL passes on (an overlay whose header asks
   for tens of gigabytes), as the C library's malloc gives it, not a crash. One
   allocation may take up to 4 GiB, so that the BMP reader's 2 GiB pictures
   (tests/unit/bmp_sizes_test.cpp) really run here; anything larger is refused
   at once, as on a machine without the memory, rather than zeroed page by page. */
#define ANSWER_OUT_OF_MEMORY "allocator_may_return_null=1:max_allocation_size_mb=4096"

/* Up to GCC 13 and Clang 16 (Debian 12's), the runtime's __tls_get_addr hook takes
   a dynamic TLS block that starts 16 bytes into a page for one with a glibc 2.19
   header, gone since glibc 2.25, and reads the words before it as the block's
   start and size. A block malloc puts there by chance (it depends on what was
   allocated before: the environment, the folder's name) then sends the leak check
   at exit to scan from near address 0, and it dies ("Tracer caught signal 11")
   with no report. Without the hook those runtimes scan no dynamic TLS: a pointer
   kept only there (a dlopened library's thread-local) would be reported lost. */
#if (defined(__clang__) && __clang_major__ <= 16) || (!defined(__clang__) && __GNUC__ <= 13)
#define TLS_HOOK ":intercept_tls_get_addr=0"
#else
#define TLS_HOOK ""
#endif

const char *__asan_default_options(void) { return ANSWER_OUT_OF_MEMORY TLS_HOOK; }

const char *__ubsan_default_options(void) { return "print_stacktrace=1"; }

/* Mesa 25.0's GLX (Debian 13) loses memory of its own once per display, at the
   first GLX call on it: with the software rasteriser (no DRI3, as on a virtual X
   server) driswCreateScreen reads the server's visuals, FBConfigs and extension
   string into the screen, and dri_screen_init reads them again over the first
   copy without freeing it (108,124 bytes in 481 allocations on the tests' virtual
   X server), here under SDL's first glXChooseFBConfig. SDL frees what GLX hands it,
   and Mesa frees the second copy when SDL closes the display. Mesa has no symbols
   to tell that path from another inside it, and its frames have no frame pointers
   to go past, so the rule names the library: whatever is allocated inside Mesa's
   GLX client library and lost goes unreported (what SDL failed to free of a GLX
   answer would too); what the program and SDL allocate themselves is reported. */
const char *__lsan_default_suppressions(void) { return "leak:libGLX_mesa.so.0\n"; }

/* A suppressed leak is known: no table of it at every exit, among what a run says. */
const char *__lsan_default_options(void) { return "print_suppressions=0"; }

/* A leak report can tell which library made an allocation only while that library
   is loaded, and SDL unloads the system's GL libraries as it shuts down. Kept
   loaded, what they still hold stays reachable from their own data and is not
   laid at the program's door; what the program or SDL itself loses is reported. */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}

/* The test probe is preloaded instrumented, resting on this executable's sanitizer
   runtime, and cannot load into a process started from here: the llvm-symbolizer
   that Clang's runtime starts to name a report's frames (or to match a suppression)
   would die of it, and the report with it. It is loaded by now: children go without. */
__attribute__((constructor)) static void keepThePreloadHere(void) { unsetenv("LD_PRELOAD"); }
