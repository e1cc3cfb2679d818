/*
 * xwin: what a person does to a window on an X display, from a script.
 *
 *   xwin wait TITLE [SECONDS]   wait until a window of that title is mapped
 *   xwin drawn TITLE [SECONDS]  wait until it shows more than one colour: something drawn
 *   xwin watch TITLE SECONDS    look at it for that long, about ten times a second, and
 *                               say how long it was watched and how often what it
 *                               showed had changed since the look before
 *   xwin shot TITLE FILE        save what that window shows: FILE.png, or FILE.ppm
 *   xwin close TITLE            ask it to close, as the window's close button does
 *
 * Nothing beyond Xlib is needed: the PNG writer is the project's own (png.h).
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "png.h"

/* The first viewable window of that title: SDL may leave an unmapped window of the
   same name in the tree (between map and remap, or a helper), which must not hide
   the one a person sees. */
static Window findViewable(Display *dpy, Window w, const char *title)
{
    char *name = NULL;
    if (XFetchName(dpy, w, &name) && name) {
        int match = strcmp(name, title) == 0;
        XFree(name);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable)
            return w;
    }
    Window root, parent, *children = NULL;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i)
            found = findViewable(dpy, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

/* Waits up to `limit` seconds: a window a moment ago viewable may be between an
   unmap and a map as its program sets it up. */
static Window viewable(Display *dpy, const char *title, double limit)
{
    for (double waited = 0;; waited += 0.05) {
        Window w = findViewable(dpy, DefaultRootWindow(dpy), title);
        if (w || waited >= limit)
            return w;
        const struct timespec pause = {0, 50000000};
        nanosleep(&pause, NULL);
    }
}

static int shot(Display *dpy, Window w, const char *path)
{
    XWindowAttributes attr;
    XGetWindowAttributes(dpy, w, &attr);
    XImage *img = XGetImage(dpy, w, 0, 0, (unsigned)attr.width, (unsigned)attr.height, AllPlanes, ZPixmap);
    if (!img)
        return 0;
    std::vector<uint8_t> rgb((size_t)attr.width * (size_t)attr.height * 3);
    for (int y = 0; y < attr.height; ++y)
        for (int x = 0; x < attr.width; ++x) {
            unsigned long px = XGetPixel(img, x, y);
            uint8_t *o = &rgb[((size_t)y * (size_t)attr.width + (size_t)x) * 3];
            o[0] = (uint8_t)((px & img->red_mask) >> __builtin_ctzl(img->red_mask));
            o[1] = (uint8_t)((px & img->green_mask) >> __builtin_ctzl(img->green_mask));
            o[2] = (uint8_t)((px & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
    int ok;
    size_t len = strlen(path);
    if (len > 4 && strcmp(path + len - 4, ".ppm") == 0) {
        FILE *f = fopen(path, "wb");
        ok = f && fprintf(f, "P6\n%d %d\n255\n", attr.width, attr.height) > 0 &&
             fwrite(rgb.data(), 3, (size_t)attr.width * (size_t)attr.height, f) ==
                 (size_t)attr.width * (size_t)attr.height;
        ok = f && fclose(f) == 0 && ok;
    } else {
        ok = png::write(path, attr.width, attr.height, rgb);
    }
    XDestroyImage(img);
    return ok;
}

/* A window is mapped, one colour, before its program first presents into it: waits
   up to `limit` seconds for a second colour anywhere in it. */
static int drawn(Display *dpy, const char *title, double limit)
{
    for (double waited = 0;; waited += 0.1) {
        Window w = viewable(dpy, title, 0);
        XWindowAttributes a;
        if (w && XGetWindowAttributes(dpy, w, &a)) {
            XImage *img = XGetImage(dpy, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
            int varied = 0;
            if (img) {
                const unsigned long first = XGetPixel(img, 0, 0);
                for (int y = 0; y < a.height && !varied; ++y)
                    for (int x = 0; x < a.width && !varied; ++x)
                        varied = XGetPixel(img, x, y) != first;
                XDestroyImage(img);
            }
            if (varied)
                return 1;
        }
        if (waited >= limit)
            return 0;
        const struct timespec pause = {0, 100000000};
        nanosleep(&pause, NULL);
    }
}

static double now()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/* Looks at the window until `seconds` have passed; fails if it goes. The time is
   measured here, from the first look to the last, so what is said is what was seen. */
static int watch(Display *dpy, Window w, double seconds)
{
    std::vector<char> before;
    long looks = 0, changes = 0;
    const double start = now();
    double watched = 0;
    do {
        XWindowAttributes a;
        XImage *img = XGetWindowAttributes(dpy, w, &a)
                          ? XGetImage(dpy, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap)
                          : NULL;
        if (!img) {
            fprintf(stderr, "xwin: the window went after %.1f s of watching\n", now() - start);
            return 0;
        }
        const char *data = img->data;
        const size_t size = size_t(img->bytes_per_line) * size_t(img->height);
        changes += looks > 0 && (before.size() != size || memcmp(before.data(), data, size) != 0);
        before.assign(data, data + size);
        ++looks;
        XDestroyImage(img);
        const struct timespec pause = {0, 100000000};
        nanosleep(&pause, NULL);
        watched = now() - start;
    } while (watched < seconds);
    printf("the window was watched for %.1f s; it had changed at %ld of %ld looks\n", watched, changes, looks - 1);
    return 1;
}

static void closeWindow(Display *dpy, Window w)
{
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XSync(dpy, False);
}

/* Windows come and go while the tree is walked (SDL makes short-lived helper
   windows at start-up); a request on one that has gone is simply no match. */
static int ignoreErrors(Display *dpy, XErrorEvent *e)
{
    (void)dpy, (void)e;
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr,
                "usage: xwin wait|drawn TITLE [SECONDS] | watch TITLE SECONDS | shot TITLE FILE.png | close TITLE\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xwin: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const char *cmd = argv[1], *title = argv[2];
    int status = 1;
    if (strcmp(cmd, "wait") == 0) {
        if (viewable(dpy, title, argc > 3 ? atof(argv[3]) : 10))
            status = 0;
        else
            fprintf(stderr, "xwin: no window \"%s\" appeared\n", title);
    } else if (strcmp(cmd, "drawn") == 0) {
        if (drawn(dpy, title, argc > 3 ? atof(argv[3]) : 10))
            status = 0;
        else
            fprintf(stderr, "xwin: window \"%s\" shows nothing drawn\n", title);
    } else {
        Window w = viewable(dpy, title, 10);
        if (!w)
            fprintf(stderr, "xwin: no window \"%s\"\n", title);
        else if (strcmp(cmd, "shot") == 0 && argc > 3)
            status = shot(dpy, w, argv[3]) ? 0 : 1;
        else if (strcmp(cmd, "watch") == 0 && argc > 3)
            status = watch(dpy, w, atof(argv[3])) ? 0 : 1;
        else if (strcmp(cmd, "close") == 0)
            closeWindow(dpy, w), status = 0;
        else
            fprintf(stderr, "xwin: unknown command %s\n", cmd);
    }
    XCloseDisplay(dpy);
    return status;
}
