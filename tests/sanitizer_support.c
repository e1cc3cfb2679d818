/*
 * Linked into every executable of the sanitizer build (QUORVANE_SANITIZE=ON), the
 * program included, so the settings hold however a test or a person starts it.
 */

const char *__asan_default_options(void);
const char *__ubsan_default_options(void);
int dlclose(void *handle);

const char *__asan_default_options(void)
{
    /* Running out of memory is an answer SDL passes on (an overlay whose header asks
       for tens of gigabytes), as the C library's malloc gives it, not a crash. */
    return "allocator_may_return_null=1";
}

const char *__ubsan_default_options(void) { return "print_stacktrace=1"; }

/* A leak report can tell which library made an allocation only while that library
   is loaded, and SDL unloads the system's GL libraries as it shuts down. Kept
   loaded, what they still hold stays reachable from their own data and is not
   laid at the program's door; what the program or SDL itself loses is reported. */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
