/* Does this SDL3 read 4-bit run-length BMP pictures right? Exits 0 if it does.
 *
 * A 5 x 1 picture, palette black, red, green, blue, coded as a run of 3 pixels
 * alternating indices 1 and 2 and a run of 2 of index 3: it reads 1 2 1 3 3.
 * SDL 3.2.10's reader halves each run's length and gives 1 2 3 3 0. */
#include <SDL3/SDL.h>

/* clang-format off */
static const Uint8 picture[] = {
    'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0,   /* file header: pixels at 70 */
    40, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 4, 0,  /* 5 x 1, 4 bits */
    2, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   /* BI_RLE4, 8 bytes of pixels */
    4, 0, 0, 0, 0, 0, 0, 0,                           /* four colours */
    0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0,
    0x03, 0x12, 0x02, 0x33, 0x00, 0x00, 0x00, 0x01,   /* run 3 of 1 2, run 2 of 3 3, end */
};
/* clang-format on */

int main(void)
{
    static const int expected[5] = {1, 2, 1, 3, 3};
    SDL_Surface *surface = SDL_LoadBMP_IO(SDL_IOFromConstMem(picture, sizeof picture), true);
    int right = surface && surface->format == SDL_PIXELFORMAT_INDEX4MSB && surface->w == 5 && surface->h == 1;
    for (int x = 0; right && x < 5; ++x) {
        const Uint8 byte = ((const Uint8 *)surface->pixels)[x / 2];
        right = ((x % 2 ? byte : byte >> 4) & 0x0F) == expected[x];
    }
    SDL_DestroySurface(surface);
    return right ? 0 : 1;
}
