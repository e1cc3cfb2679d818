/* Does this SDL3 read BMP pictures right? Exits 0 if it does, else 1 after a
 * line naming the first thing it gets wrong. One picture stands for each part
 * of the project's mend (bmp-reader.patch):
 *
 * - A 5 x 1 4-bit run-length picture, palette black, red, green, blue, coded as
 *   a run of 3 pixels alternating indices 1 and 2 and a run of 2 of index 3: it
 *   reads 1 2 1 3 3. SDL 3.2.10's reader halves each run's length and gives
 *   1 2 3 3 0.
 * - A 1 x 1 32-bit picture with bitfields of 11, 11 and 10 bits, red 0x7F8,
 *   green 0x400, blue 0x155: it reads as the channels' top 8 bits, 0xFF, 0x80,
 *   0x55. SDL 3.2.10 refuses it ("Parameter 'format' is invalid").
 * - The first picture cut short in its header: refused with a reason. SDL
 *   3.2.10 gives none. */
#include <SDL3/SDL.h>
#include <stdio.h>

/* clang-format off */
static const Uint8 runLength[] = {
    'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0,   /* file header: pixels at 70 */
    40, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 4, 0,  /* 5 x 1, 4 bits */
    2, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   /* BI_RLE4, 8 bytes of pixels */
    4, 0, 0, 0, 0, 0, 0, 0,                           /* four colours */
    0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0,
    0x03, 0x12, 0x02, 0x33, 0x00, 0x00, 0x00, 0x01,   /* run 3 of 1 2, run 2 of 3 3, end */
};

static const Uint8 bitfields[] = {
    'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,   /* file header: pixels at 66 */
    40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0, /* 1 x 1, 32 bits */
    3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   /* BI_BITFIELDS, 4 bytes of pixels */
    0, 0, 0, 0, 0, 0, 0, 0,
    0x00, 0x00, 0xE0, 0xFF, 0x00, 0xFC, 0x1F, 0x00,   /* red 0xFFE00000, green 0x001FFC00, */
    0xFF, 0x03, 0x00, 0x00,                           /* blue 0x000003FF */
    0x55, 0x01, 0x10, 0xFF,                           /* 0x7F8 << 21 | 0x400 << 10 | 0x155 */
};
/* clang-format on */

static int runsRight(void)
{
    static const int expected[5] = {1, 2, 1, 3, 3};
    SDL_Surface *surface = SDL_LoadBMP_IO(SDL_IOFromConstMem(runLength, sizeof runLength), true);
    int right = surface && surface->format == SDL_PIXELFORMAT_INDEX4MSB && surface->w == 5 && surface->h == 1;
    for (int x = 0; right && x < 5; ++x) {
        const Uint8 byte = ((const Uint8 *)surface->pixels)[x / 2];
        right = ((x % 2 ? byte : byte >> 4) & 0x0F) == expected[x];
    }
    SDL_DestroySurface(surface);
    return right;
}

static int bitfieldsRight(void)
{
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_Surface *surface = SDL_LoadBMP_IO(SDL_IOFromConstMem(bitfields, sizeof bitfields), true);
    const int right = surface && SDL_GetSurfaceColorspace(surface) == SDL_COLORSPACE_SRGB &&
                      SDL_ReadSurfacePixel(surface, 0, 0, &r, &g, &b, &a) && r == 0xFF && g == 0x80 && b == 0x55 &&
                      a == 0xFF;
    SDL_DestroySurface(surface);
    return right;
}

static int cutShortGivesAReason(void)
{
    SDL_Surface *surface;
    SDL_ClearError();
    surface = SDL_LoadBMP_IO(SDL_IOFromConstMem(runLength, 20), true);
    SDL_DestroySurface(surface);
    return !surface && SDL_GetError()[0] != '\0';
}

int main(void)
{
    const char *wrong = !runsRight()              ? "misreads 4-bit run-length pictures"
                        : !bitfieldsRight()       ? "misreads 32-bit bitfields of 11, 11 and 10 bits"
                        : !cutShortGivesAReason() ? "refuses a picture cut short without a reason"
                                                  : NULL;
    if (wrong)
        printf("this SDL3 %s\n", wrong);
    return wrong ? 1 : 0;
}
