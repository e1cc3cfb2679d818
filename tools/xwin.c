/*
 * xwin: what a person does to a window on an X display, from a script.
 *
 *   xwin wait TITLE [SECONDS]   wait until a window of that title is mapped
 *   xwin shot TITLE FILE        save what that window shows: FILE.png, or FILE.ppm
 *   xwin close TITLE            ask it to close, as the window's close button does
 *
 * The PNG is written uncompressed (stored deflate blocks), so nothing beyond
 * Xlib is needed.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Depth first, with w tested before its children, so the first exact title match ends the whole
   walk. The result is 0 when nothing in the subtree matches; each name and child list that Xlib
   allocates is freed on the way. */
static Window findWindow(Display *dpy, Window w, const char *title)
{
    char *name = NULL;
    if (XFetchName(dpy, w, &name) && name) {
        int match = strcmp(name, title) == 0;
        XFree(name);
        if (match)
            return w;
    }
    Window root, parent, *children = NULL;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i)
            found = findWindow(dpy, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

/* A window counts as IsViewable only when it and all its ancestors are mapped, which is also what
   XGetImage requires of a window in shot. */
static Window viewable(Display *dpy, const char *title)
{
    Window w = findWindow(dpy, DefaultRootWindow(dpy), title);
    XWindowAttributes a;
    return w && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable ? w : 0;
}

/* ---- PNG ---- */

static uint32_t crcTable[256];

/* Can be run in pieces: the inversions on entry and exit cancel between calls, so passing one
   call's result as the next call's c gives the CRC of the joined bytes. Start with 0. */
static uint32_t crc(uint32_t c, const uint8_t *p, size_t n)
{
    /* Entry 0 is zero even in a finished table, so entry 1 is the one that tells whether the table
       has been built. */
    if (!crcTable[1])
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k)
                v = v & 1 ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            crcTable[i] = v;
        }
    c = ~c;
    while (n--)
        c = crcTable[(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

static void be32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24), p[1] = (uint8_t)(v >> 16), p[2] = (uint8_t)(v >> 8), p[3] = (uint8_t)v;
}

/* The length counts the data alone, while the CRC covers the type and the data but not the length.
   With n 0, as for IEND, data is never read. */
static void chunk(FILE *f, const char *type, const uint8_t *data, size_t n)
{
    uint8_t head[8];
    be32(head, (uint32_t)n);
    memcpy(head + 4, type, 4);
    fwrite(head, 1, 8, f);
    fwrite(data, 1, n, f);
    uint32_t c = crc(crc(0, head + 4, 4), data, n);
    uint8_t tail[4];
    be32(tail, c);
    fwrite(tail, 1, 4, f);
}

static int writePng(const char *path, const uint8_t *rgb, int w, int h)
{
    /* Every row carries one extra leading byte for its filter type. At 1280 x 960 that makes 3841
       bytes a row, 3687360 in all, and 57 stored blocks after rounding up. */
    const size_t rowBytes = (size_t)w * 3 + 1, raw = rowBytes * (size_t)h;
    const size_t blocks = (raw + 65534) / 65535;
    /* Room for the 2-byte zlib header, the raw bytes, 5 header bytes per stored block and the
       4-byte Adler-32 at the end. */
    uint8_t *z = malloc(2 + raw + blocks * 5 + 4), *p = z;
    if (!z)
        return 0;
    *p++ = 0x78, *p++ = 0x01;
    /* The two halves of the Adler-32, which covers the raw bytes, filter bytes included, but not
       the block headers. */
    uint32_t a = 1, b = 0;
    size_t done = 0;
    for (int y = 0; y < h; ++y)
        for (size_t x = 0; x < rowBytes; ++x) {
            /* A stored block's length has 16 bits, hence a new header every 65535 raw bytes, even
               in the middle of a row. It holds the last-block flag, then the length and its
               complement, low byte first. */
            if (done % 65535 == 0) {
                size_t len = raw - done < 65535 ? raw - done : 65535;
                *p++ = done + len == raw;
                *p++ = (uint8_t)len, *p++ = (uint8_t)(len >> 8), *p++ = (uint8_t)~len, *p++ = (uint8_t)(~len >> 8);
            }
            /* Column 0 is the filter byte, 0 for none, so pixel bytes sit one place further right
               than in rgb. */
            uint8_t v = x == 0 ? 0 : rgb[(size_t)y * (size_t)w * 3 + x - 1];
            *p++ = v;
            a = (a + v) % 65521, b = (b + a) % 65521;
            ++done;
        }
    /* High byte first, unlike the block lengths above. */
    be32(p, b << 16 | a);
    p += 4;

    FILE *f = fopen(path, "wb");
    if (!f) {
        free(z);
        return 0;
    }
    fwrite("\x89PNG\r\n\x1a\n", 1, 8, f);
    uint8_t ihdr[13];
    be32(ihdr, (uint32_t)w);
    be32(ihdr + 4, (uint32_t)h);
    /* 8 bits a channel, colour type 2 (RGB), and the standard compression and filter methods
       without interlacing. */
    ihdr[8] = 8, ihdr[9] = 2, ihdr[10] = ihdr[11] = ihdr[12] = 0;
    chunk(f, "IHDR", ihdr, 13);
    chunk(f, "IDAT", z, (size_t)(p - z));
    chunk(f, "IEND", NULL, 0);
    free(z);
    return fclose(f) == 0;
}

static int shot(Display *dpy, Window w, const char *path)
{
    XWindowAttributes attr;
    XGetWindowAttributes(dpy, w, &attr);
    XImage *img = XGetImage(dpy, w, 0, 0, (unsigned)attr.width, (unsigned)attr.height, AllPlanes, ZPixmap);
    if (!img)
        return 0;
    uint8_t *rgb = malloc((size_t)attr.width * (size_t)attr.height * 3);
    for (int y = 0; y < attr.height; ++y)
        for (int x = 0; x < attr.width; ++x) {
            unsigned long px = XGetPixel(img, x, y);
            uint8_t *o = rgb + ((size_t)y * (size_t)attr.width + (size_t)x) * 3;
            /* The mask gives each channel's place in the pixel: with a red mask of 0xFF0000 the
               shift is 16, and 0x123456 yields 0x12. */
            o[0] = (uint8_t)((px & img->red_mask) >> __builtin_ctzl(img->red_mask));
            o[1] = (uint8_t)((px & img->green_mask) >> __builtin_ctzl(img->green_mask));
            o[2] = (uint8_t)((px & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
    int ok;
    size_t len = strlen(path);
    if (len > 4 && strcmp(path + len - 4, ".ppm") == 0) {
        FILE *f = fopen(path, "wb");
        ok = f && fprintf(f, "P6\n%d %d\n255\n", attr.width, attr.height) > 0 &&
             fwrite(rgb, 3, (size_t)attr.width * (size_t)attr.height, f) == (size_t)attr.width * (size_t)attr.height;
        /* fclose comes before ok in the condition so that the file is closed even after a failed
           write. */
        ok = f && fclose(f) == 0 && ok;
    } else {
        ok = writePng(path, rgb, attr.width, attr.height);
    }
    free(rgb);
    XDestroyImage(img);
    return ok;
}

/* Only a request: the program owning the window decides what to do with it, so returning from here
   does not mean the window has gone. */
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
    /* Xlib ignores this value. Its default handler would end the process instead of letting the
       failed call return. */
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: xwin wait TITLE [SECONDS] | shot TITLE FILE.png | close TITLE\n");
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
        const double limit = argc > 3 ? atof(argv[3]) : 10;
        /* Counts only the sleeps, 50 ms each, so the default limit of 10 means about 200 looks and
           slightly more than 10 seconds. A limit of 0 fails without looking. */
        for (double waited = 0; waited < limit; waited += 0.05) {
            if (viewable(dpy, title)) {
                status = 0;
                break;
            }
            nanosleep(&(struct timespec){0, 50000000}, NULL);
        }
        if (status)
            fprintf(stderr, "xwin: no window \"%s\" appeared\n", title);
    } else {
        /* One look without waiting, so a script should run wait first. */
        Window w = viewable(dpy, title);
        if (!w)
            fprintf(stderr, "xwin: no window \"%s\"\n", title);
        else if (strcmp(cmd, "shot") == 0 && argc > 3)
            status = shot(dpy, w, argv[3]) ? 0 : 1;
        else if (strcmp(cmd, "close") == 0)
            closeWindow(dpy, w), status = 0;
        else
            fprintf(stderr, "xwin: unknown command %s\n", cmd);
    }
    XCloseDisplay(dpy);
    return status;
}
