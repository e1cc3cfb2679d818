// Quorvane: a road in perspective and a spinning cube, painted by the processor
// into a 320 x 240 frame every frame and stretched sharp over a 1280 x 960
// window, with an overlay picture on top whose pure black lets the frame through.
//
// This unit holds the entry and the frame loop, the cube's model and its two
// transforms, the depth buffer and the triangle fill.
//
// Floating point is evaluated with a 64-bit significand and rounded to float or
// double only where a value is stored, as x87 code does: Wide (extended.h) is
// that type, and each rounding point below is an explicit cast.

#include <cmath>

#ifndef SDL_MAIN_HANDLED
// Have SDL's header supply the platform's entry (main, or WinMain on Windows),
// which runs SDL_main through SDL_RunApp on every platform, Linux included.
#define SDL_MAIN_AVAILABLE
#endif
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include "draw.h"
#include "extended.h" // Wide: x87's long double where the compiler has it, else Extended64
#include "main.h"
#include "road.h"
#include "sincos.h" // correctly rounded, so the turn is the same on every platform

uint32_t *pixels = nullptr;

// ---------------------------------------------------------------------------
// The cube: edge 1.6 around the origin, two triangles a face.

Vec3 cubeVerts[8] = {
    {-0.8f, -0.8f, -0.8f}, {+0.8f, -0.8f, -0.8f}, {+0.8f, +0.8f, -0.8f}, {-0.8f, +0.8f, -0.8f},
    {-0.8f, -0.8f, +0.8f}, {+0.8f, -0.8f, +0.8f}, {+0.8f, +0.8f, +0.8f}, {-0.8f, +0.8f, +0.8f},
};

const int32_t cubeTris[12][3] = {
    {0, 1, 2}, {0, 2, 3}, // z = -0.8
    {4, 5, 6}, {4, 6, 7}, // z = +0.8
    {0, 1, 5}, {0, 5, 4}, // y = -0.8
    {2, 3, 7}, {2, 7, 6}, // y = +0.8
    {0, 3, 7}, {0, 7, 4}, // x = -0.8
    {1, 2, 6}, {1, 6, 5}, // x = +0.8
};

// Turns about y, then z, then x. Each product of two floats is exact in the wide
// type; each sum is rounded once to 64 bits and then once to float when stored,
// the intermediates x1, z1, x2 and y2 included.
void rotateVec3(Vec3 *v, float angleX, float angleY, float angleZ)
{
    const float cX = roundedCos(angleX), sX = roundedSin(angleX);
    const float cY = roundedCos(angleY), sY = roundedSin(angleY);
    const float cZ = roundedCos(angleZ), sZ = roundedSin(angleZ);
    const Wide x = v->x, y = v->y, z = v->z;

    const float x1 = float(x * cY - z * sY);
    const float z1 = float(x * sY + z * cY);
    const float x2 = float(Wide(x1) * cZ - y * sZ);
    const float y2 = float(Wide(x1) * sZ + y * cZ);
    const float y3 = float(Wide(y2) * cX - Wide(z1) * sX);
    const float z3 = float(Wide(y2) * sX + Wide(z1) * cX);

    v->x = x2;
    v->y = y3;
    v->z = z3;
}

// The projection: a model unit at distance fov from the eye covers 30 pixels, and
// the view axis meets the frame at its centre.
constexpr int pixelsPerUnit = 30;
constexpr int projectionCentreX = 160, projectionCentreY = 120;

// The eye sits at z = -(fov + camDist) looking toward +z. A point's distance from
// it, rounded to float once, is both what projectVec3 divides by and the depth the
// fill compares: one function, so the two are the same bits.
static float eyeDistance(float z, float fov, float camDist) { return float(Wide(z) + fov + camDist); }

// Truncation toward zero comes after the rounding to float, so a value just below
// 160 that rounds to 160.0f gives 160, and -0.5 gives 0.
Vec2 projectVec3(const Vec3 *v, float fov, float camDist)
{
    const float d = eyeDistance(v->z, fov, camDist);
    if (d <= 0.001f)
        return {-1, -1};
    const float s = float(Wide(fov) / d);
    const float x = float(Wide(v->x) * s * pixelsPerUnit + projectionCentreX);
    const float y = float(projectionCentreY - Wide(v->y) * s * pixelsPerUnit);
    return {int32_t(x), int32_t(y)};
}

// ---------------------------------------------------------------------------
// Depth buffer and triangle fill.
//
// The depth buffer's rows run upward like setPixel's y, the opposite of the
// frame's memory order; only this unit ever reads it.

static float zBuffer[frameWidth * frameHeight];

// Below every depth the cube reaches, so the first write to a pixel always passes.
constexpr float depthCleared = -1e9f;

constexpr int lastColumn = frameWidth - 1, lastRow = frameHeight - 1;

// The part of the buffer the fill may have written since it was last cleared:
// the cube covers a few thousand of the 76,800 entries, so clearing only that
// part leaves the buffer as a whole clear would, for a fraction of the stores.
// It starts as the whole buffer, whose entries start at 0.
struct Box {
    int left, top, right, bottom;
};
static Box written = {0, 0, lastColumn, lastRow};

void initZBuffer()
{
    for (int y = written.top; y <= written.bottom; ++y)
        for (int x = written.left; x <= written.right; ++x)
            zBuffer[y * frameWidth + x] = depthCleared;
    written = {frameWidth, frameHeight, -1, -1};
}

// The columns of one row where an edge can let a pixel through: its edge value,
// signed so that the inside is positive, is c + d x at column x, and must reach
// -margin. Narrows [first, last] to them; in 64 bits, as c and the quotients
// may leave the 32-bit range.
static void narrowToEdge(int64_t c, int64_t d, int64_t margin, int64_t &first, int64_t &last)
{
    auto floorDiv = [](int64_t n, int64_t m) { return n >= 0 ? n / m : -((m - 1 - n) / m); }; // m > 0
    if (d > 0)
        first = SDL_max(first, -floorDiv(c + margin, d)); // the ceiling of (-margin - c) / d
    else if (d < 0)
        last = SDL_min(last, floorDiv(c + margin, -d));
    else if (c < -margin)
        last = first - 1;
}

// Edge functions, sampled at whole pixel coordinates. Either winding fills; a
// pixel on an edge has weight 0 and is drawn. The greater depth wins, strictly,
// so at equal depth the triangle drawn first keeps the pixel and a depth that is
// not a number never gets in.
//
// The edge products are 32-bit: with every corner coordinate within +-16,383 the
// area's products (differences of two corners, up to 32,766) and the edge
// functions' (corner minus pixel, up to 16,702) stay below 2^31 in their sums of
// two. The cube's corners, offset into place, lie within the frame.
//
// Each row visits only the columns where all three edge values reach -margin,
// margin = |area| >> 16, within the bounding box clamped to the frame, and
// weighs each of them: no pixel outside those columns can pass the weight test
// (docs/design.md, "The columns a row visits"). Below |area| = 65,536 the
// margin is 0 and a row's columns are exactly those inside or on the triangle.
void drawFilledTriangle(Vec2 p0, Vec2 p1, Vec2 p2, float z0, float z1, float z2, int32_t colorIndex)
{
    float minX = float(SDL_min(p0.x, SDL_min(p1.x, p2.x)));
    float maxX = float(SDL_max(p0.x, SDL_max(p1.x, p2.x)));
    float minY = float(SDL_min(p0.y, SDL_min(p1.y, p2.y)));
    float maxY = float(SDL_max(p0.y, SDL_max(p1.y, p2.y)));
    // Clamped one side each: a triangle wholly off one side leaves its range
    // empty (start beyond end) rather than pinned to the frame's edge.
    minX = float(std::fmax(double(minX), 0.0));
    maxX = float(std::fmin(double(maxX), double(lastColumn)));
    minY = float(std::fmax(double(minY), 0.0));
    maxY = float(std::fmin(double(maxY), double(lastRow)));

    const int32_t doubledArea = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    const float area = float(doubledArea);
    // area is whole, so this is area == 0: collinear or coincident corners.
    if (std::fabs(area) < 0.00001f)
        return;
    const float inv = float(1 / Wide(area));

    const uint8_t r = uint8_t((211 * colorIndex) % 255);
    const uint8_t g = uint8_t((87 * colorIndex) % 255);
    const uint8_t b = uint8_t((60 * colorIndex) % 255);

    // Edge k at pixel (x, y) is ak + bk x + ck y; the sign makes the inside positive.
    const int64_t sign = doubledArea > 0 ? 1 : -1;
    const int64_t edges[3][3] = {
        {int64_t(p1.x) * p2.y - int64_t(p2.x) * p1.y, p1.y - p2.y, p2.x - p1.x}, // e0: p1 to p2
        {int64_t(p2.x) * p0.y - int64_t(p0.x) * p2.y, p2.y - p0.y, p0.x - p2.x}, // e1: p2 to p0
        {int64_t(p0.x) * p1.y - int64_t(p1.x) * p0.y, p0.y - p1.y, p1.x - p0.x}, // e2: p0 to p1
    };
    const int64_t a = sign * doubledArea, margin = a >> 16;

    // Where double gives the wide type's bits. Within a row's columns every fk
    // lies between -margin and a + 2 margin, so up to a = 2^26 every edge value
    // is below 2^29 in magnitude and inv times it (24 + 29 bits) is exact in
    // double, leaving the one rounding to float, as in the wide type. There
    // |inv| >= 2^-26, so a nonzero weight is at least 2^-26 in magnitude, a
    // multiple of 2^-49, and below 2; 1 - w0 and then - w1 are multiples of 2^-49
    // below 4, exact in double's 53 bits as in 64: both round the exact value.
    const bool exactInDouble = a <= int64_t(1) << 26;
    // Without a margin a row's columns are inside or on the triangle, where
    // every weight passes: w0 and w1 are at least 0 and at most fk / a times
    // (1 + 2^-24)^2 (1 / a and the product each rounded once), so w0 + w1 is at
    // most 1 + 2^-22 and w2 at least -2^-21, well above -0.00001.
    const bool everyColumnPasses = margin == 0;
    const double invDouble = double(inv);

    for (int y = int(minY); y <= maxY; ++y) {
        int64_t first = int(minX), last = int(maxX);
        for (const int64_t *e : edges)
            narrowToEdge(sign * (e[0] + e[2] * y), sign * e[1], margin, first, last);
        if (first > last)
            continue;
        written.left = SDL_min(written.left, int(first));
        written.right = SDL_max(written.right, int(last));
        written.top = SDL_min(written.top, y);
        written.bottom = SDL_max(written.bottom, y);

        // Stepped along the row, the edge values stay the integers the formula
        // gives, and inv times them stays exact in double: each step adds an
        // exact product to an exact product, and their sum is representable.
        const int x0 = int(first);
        int32_t e0 = (p1.x - x0) * (p2.y - y) - (p2.x - x0) * (p1.y - y);
        int32_t e1 = (p2.x - x0) * (p0.y - y) - (p0.x - x0) * (p2.y - y);
        const int32_t step0 = p1.y - p2.y, step1 = p2.y - p0.y;
        double v0 = invDouble * e0, v1 = invDouble * e1;
        const double stepV0 = invDouble * step0, stepV1 = invDouble * step1;
        for (int x = x0; x <= last; ++x, e0 += step0, e1 += step1, v0 += stepV0, v1 += stepV1) {
            float w0, w1, w2;
            if (exactInDouble) {
                w0 = float(v0);
                w1 = float(v1);
                w2 = float((1 - double(w0)) - double(w1));
            } else {
                w0 = float(inv * Wide(e0));
                w1 = float(inv * Wide(e1));
                w2 = float((1 - Wide(w0)) - w1);
            }
            // Inclusive and absolute: a pixel a hair outside one edge of a very
            // large triangle still passes. A weight that is not a number fails.
            if (!everyColumnPasses && !(w0 >= -0.00001f && w1 >= -0.00001f && w2 >= -0.00001f))
                continue;

            const float depth = float((Wide(w0) * z0 + Wide(w1) * z1) + Wide(w2) * z2);
            const int i = y * frameWidth + x;
            if (depth > zBuffer[i]) {
                zBuffer[i] = depth;
                setPixel(pixels, x, y, r, g, b, 255);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The cube renderer.

// Where the cube turns in the frame: the projected corners are moved by this
// before filling, from the frame's centre to the left and up.
constexpr int cubeOffsetX = -95, cubeOffsetY = 20;

// The accumulated rotation rounds every vertex to float every frame, so the cube
// slowly wears: with the C library's sines, which lean outward, it grew and
// sheared within hundreds of millions of frames; with correctly rounded ones it
// kept within 1 % for the 10^9 frames measured (tools/verify/cube-drift.cpp), and this
// stays as the safety net for longer runs than that. While every vertex's
// distance from the origin and every edge is within 1 % of the true cube the
// vertices are left exactly as the arithmetic made them. Past that they are
// rebuilt as the true cube, turned the way the drifted vertices point, so the
// spin goes on without a jump.
bool restoreCubeShape(Vec3 verts[8])
{
    static const int edges[12][2] = {
        {0, 1}, {3, 2}, {4, 5}, {7, 6}, // along the model's x
        {0, 3}, {1, 2}, {4, 7}, {5, 6}, // along y
        {0, 4}, {1, 5}, {2, 6}, {3, 7}, // along z
    };
    const double half = double(0.8f);
    const double radius2 = 3 * half * half, edge2 = 4 * half * half;
    const double low = 0.99 * 0.99, high = 1.01 * 1.01;
    auto within = [&](double length2, double ideal2) { return length2 >= low * ideal2 && length2 <= high * ideal2; };

    bool inShape = true;
    for (int i = 0; i < 8; ++i) {
        const Vec3 &v = verts[i];
        inShape = inShape && within(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z, radius2);
    }
    double axis[3][3] = {}; // sums of the four edges along each model axis
    for (int e = 0; e < 12; ++e) {
        const Vec3 &a = verts[edges[e][0]], &b = verts[edges[e][1]];
        const double d[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        inShape = inShape && within(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], edge2);
        for (int k = 0; k < 3; ++k)
            axis[e / 4][k] += d[k];
    }
    if (inShape)
        return false;

    // Gram-Schmidt on the x and y directions; z follows from them, since a
    // rotation keeps the cube right-handed.
    auto normalise = [](double v[3]) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int k = 0; k < 3; ++k)
            v[k] /= n;
    };
    double *ex = axis[0], *ey = axis[1], ez[3];
    normalise(ex);
    const double along = ey[0] * ex[0] + ey[1] * ex[1] + ey[2] * ex[2];
    for (int k = 0; k < 3; ++k)
        ey[k] -= along * ex[k];
    normalise(ey);
    ez[0] = ex[1] * ey[2] - ex[2] * ey[1];
    ez[1] = ex[2] * ey[0] - ex[0] * ey[2];
    ez[2] = ex[0] * ey[1] - ex[1] * ey[0];

    for (int i = 0; i < 8; ++i) {
        // The model's signs: +x on vertices 1, 2, 5, 6; +y on 2, 3, 6, 7; +z on 4 to 7.
        const double sx = (i == 1 || i == 2 || i == 5 || i == 6) ? half : -half;
        const double sy = (i == 2 || i == 3 || i == 6 || i == 7) ? half : -half;
        const double sz = i >= 4 ? half : -half;
        double p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = sx * ex[k] + sy * ey[k] + sz * ez[k];
        verts[i] = {float(p[0]), float(p[1]), float(p[2])};
    }
    return true;
}

bool turnCube()
{
    // Three separate readings, so the angles may come from different milliseconds.
    // Each quotient is rounded to double, each angle to float.
    const double quotientX = double(Wide(double(SDL_GetTicks())) / 10000000);
    const float angleX = float(std::fabs(quotientX));
    const double quotientY = double(Wide(double(SDL_GetTicks())) / 2000000);
    const float angleY = float(Wide(std::fabs(quotientY)) * 1.2);
    const double quotientZ = double(Wide(double(SDL_GetTicks())) / 1000000);
    const float angleZ = float(Wide(std::fabs(quotientZ)) * 0.699999988079071044921875); // 0.7f as a double

    for (Vec3 &v : cubeVerts)
        rotateVec3(&v, angleX, angleY, angleZ);
    return restoreCubeShape(cubeVerts);
}

void renderCube()
{
    const float fov = 50, camDist = 3;

    initZBuffer();
    turnCube();

    Vec2 projected[8];
    for (int i = 0; i < 8; ++i)
        projected[i] = projectVec3(&cubeVerts[i], fov, camDist);

    for (int t = 0; t < 12; ++t) {
        const int32_t *corner = cubeTris[t];
        Vec2 p[3];
        float depth[3];
        for (int k = 0; k < 3; ++k)
            p[k] = projected[corner[k]];
        // Only x is tested, before the screen offset: it catches the near limit's (-1, -1).
        if (p[0].x < 0 || p[1].x < 0 || p[2].x < 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            depth[k] = eyeDistance(cubeVerts[corner[k]].z, fov, camDist);
            p[k].x += cubeOffsetX;
            p[k].y += cubeOffsetY;
        }
        drawFilledTriangle(p[0], p[1], p[2], depth[0], depth[1], depth[2], t / 2 + 1);
    }
}

// ---------------------------------------------------------------------------
// Entry and frame loop.

// Opaque black everywhere, through setPixel like every other write, so nothing
// of the previous frame survives.
void clearFrame()
{
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x)
            setPixel(pixels, x, y, 0, 0, 0, 255);
}

void paintFrame()
{
    clearFrame();
    drawRoad(pixels);
    renderCube();
}

// A picture SDL cannot have read right: no rows, no pixel memory, or rows
// closer together than a row's bytes. SDL works a surface's pitch out in size_t
// and keeps it in an int, so a header declaring 2^30 x 1 pixels of 32 bits comes
// back as a surface with a pitch of 0 (and a width nearer 2^29 with a negative
// one), from which the reader has read no pixel at all.
static bool unreadable(const SDL_Surface *surface)
{
    const int64_t rowBytes = (int64_t(surface->w) * SDL_BITSPERPIXEL(surface->format) + 7) / 8;
    return surface->w <= 0 || surface->h <= 0 || !surface->pixels || surface->pitch < rowBytes;
}

// The overlay is drawn over the whole window with pure black (0, 0, 0) see-through.
// A picture that cannot be loaded is reported once and the demo runs without it.
SDL_Texture *overlayTexture(SDL_Renderer *renderer, SDL_Surface *surface)
{
    if (surface && unreadable(surface)) {
        const int w = surface->w, h = surface->h, pitch = surface->pitch;
        SDL_DestroySurface(surface);
        SDL_SetError("Unreadable picture: %d x %d pixels, %d bytes a row", w, h, pitch);
        surface = nullptr;
    }
    if (surface && SDL_ISPIXELFORMAT_INDEXED(surface->format)) {
        // A colour key on an indexed picture names one palette index, and black
        // may sit at any index, or at several. Keyed in direct colour, every
        // pure black pixel goes, whichever index it came from.
        SDL_Surface *direct = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_XRGB8888);
        SDL_DestroySurface(surface);
        surface = direct;
    }
    if (!surface) {
        // A reader may stop at the end of a short file without saying why.
        const char *reason = SDL_GetError();
        SDL_Log("Overlay load error: %s", *reason ? reason : "the picture could not be read, and SDL gave no reason");
        return nullptr;
    }
    const Uint32 key = SDL_MapRGB(SDL_GetPixelFormatDetails(surface->format), nullptr, 0, 0, 0);
    SDL_SetSurfaceColorKey(surface, true, key);
    SDL_Texture *overlay = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_DestroySurface(surface); // the texture holds its own copy
    if (!overlay) {
        SDL_Log("Overlay load error: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(overlay, SDL_SCALEMODE_NEAREST);
    SDL_SetTextureBlendMode(overlay, SDL_BLENDMODE_BLEND);
    return overlay;
}

SDL_Texture *loadOverlay(SDL_Renderer *renderer) { return overlayTexture(renderer, SDL_LoadBMP("data/skerrow.bmp")); }

// Set-up in the order its failures are reported. The frame is to show as sharp
// 4 x 4 blocks and replace whatever the window held: textures default to linear
// filtering and, with alpha, to blending.
bool setUp(Stage &stage)
{
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        SDL_Log("SDL init error: %s", SDL_GetError());
        return false;
    }
    stage.started = true;
    stage.window = SDL_CreateWindow("Quorvane", 1280, 960, 0);
    if (!stage.window) {
        SDL_Log("Window creation error: %s", SDL_GetError());
        return false;
    }
    stage.renderer = SDL_CreateRenderer(stage.window, nullptr);
    if (!stage.renderer) {
        SDL_Log("Renderer creation error: %s", SDL_GetError());
        return false;
    }
    stage.frame = SDL_CreateTexture(stage.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frameWidth,
                                    frameHeight);
    if (!stage.frame) {
        SDL_Log("Texture creation error: %s", SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(stage.frame, SDL_SCALEMODE_NEAREST);
    SDL_SetTextureBlendMode(stage.frame, SDL_BLENDMODE_NONE);
    stage.overlay = loadOverlay(stage.renderer);
    return true;
}

// The overlay is never destroyed by a call of its own: the renderer takes its
// textures with it, the frame texture too unless the caller has it go first.
void tearDown(const Stage &stage)
{
    if (stage.frame)
        SDL_DestroyTexture(stage.frame);
    if (stage.renderer)
        SDL_DestroyRenderer(stage.renderer);
    if (stage.window)
        SDL_DestroyWindow(stage.window);
}

// The painters address rows 320 words apart, but SDL_LockTexture promises only
// some row length: a renderer may pad its rows (a GPU's mapped staging memory).
// With padded rows the frame is painted here and copied in row by row.
static uint32_t ownFrame[frameWidth * frameHeight];

bool presentFrame(const Stage &stage, void (*paint)())
{
    void *locked;
    int pitch;
    if (!SDL_LockTexture(stage.frame, nullptr, &locked, &pitch)) {
        SDL_Log("LockTexture error: %s", SDL_GetError());
        return false;
    }
    const int rowBytes = frameWidth * int(sizeof(uint32_t));
    const bool padded = pitch != rowBytes;
    pixels = padded ? ownFrame : static_cast<uint32_t *>(locked);

    paint();

    if (padded) {
        for (int row = 0; row < frameHeight; ++row)
            SDL_memcpy(static_cast<uint8_t *>(locked) + size_t(row) * size_t(pitch), ownFrame + row * frameWidth,
                       size_t(rowBytes));
    }
    SDL_UnlockTexture(stage.frame);
    SDL_RenderTexture(stage.renderer, stage.frame, nullptr, nullptr);
    if (stage.overlay)
        SDL_RenderTexture(stage.renderer, stage.overlay, nullptr, nullptr);
    SDL_RenderPresent(stage.renderer);
    return true;
}

// In the browser the entry is web.cpp's, SDL's callbacks around the same frame.
#ifndef __EMSCRIPTEN__
// Ends the program: what set-up made goes, newest first, then SDL, if it started.
static int shutDown(Stage &stage, int status)
{
    tearDown(stage);
    if (stage.started)
        SDL_Quit();
    return status;
}

int SDL_main(int argc, char *argv[])
{
    (void)argc;
    (void)argv;

    Stage stage;
    if (!setUp(stage))
        return shutDown(stage, 1);

    // No pacing: as many frames as painting and presenting allow.
    bool quit = false;
    while (!quit) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_EVENT_QUIT)
                quit = true;
        }
        if (!presentFrame(stage, paintFrame))
            return shutDown(stage, 1); // the frame texture first, by a call of its own
    }

    stage.frame = nullptr; // destroying the renderer takes its textures with it
    return shutDown(stage, 0);
}
#endif
