// What the main unit shares with its tests: the cube's model and transforms,
// the depth buffer's rasteriser, and the frame pointer the painters write through.
#pragma once

#include <cstdint>

// A model-space point; z is the viewing axis, larger values farther away.
struct Vec3 {
    float x, y, z;
};

// A point in frame pixels: x from the left, y upward from the bottom row.
// (-1, -1) is what projectVec3 gives for a point at or behind its near limit.
struct Vec2 {
    int32_t x, y;
};

extern uint32_t *pixels;  // the frame being painted, 320 words a row, valid between lock and unlock
extern Vec3 cubeVerts[8]; // turned in place every frame, never reset
extern const int32_t cubeTris[12][3];

void rotateVec3(Vec3 *v, float angleX, float angleY, float angleZ);
Vec2 projectVec3(const Vec3 *v, float fov, float camDist);

void initZBuffer();
void drawFilledTriangle(Vec2 p0, Vec2 p1, Vec2 p2, float z0, float z1, float z2, int32_t colorIndex);

// The cube's turn for this frame: three tick readings, all eight vertices rotated,
// the shape restored if rounding has worn it (returns whether it had to be).
// renderCube turns the cube this way and then draws it.
bool turnCube();
void renderCube();

// Everything painted between the frame texture's lock and unlock, in the frame
// loop's order: clearFrame (opaque black), the road, the cube. Both write
// through pixels.
void clearFrame();
void paintFrame();

// What set-up makes, in the order it makes them; each null (or false) until made.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct Stage {
    bool started = false; // SDL's video
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *frame = nullptr;   // 320 x 240, streaming, sharp, replacing the window
    SDL_Texture *overlay = nullptr; // null when the picture cannot be loaded
};

// Starts SDL's video and makes the window, the renderer, the frame texture and
// the overlay, with their modes. At the first failure that ends the program it
// logs its message and returns false, leaving what was made for tearDown.
bool setUp(Stage &stage);
// Destroys what set-up made, newest first; SDL's own shutdown is the caller's.
void tearDown(const Stage &stage);

// The overlay texture, pure black see-through; null, after one logged message,
// when the picture cannot be loaded.
// overlayTexture does the same from a picture already read (null for a failed
// read), and takes the picture over.
SDL_Texture *loadOverlay(SDL_Renderer *renderer);
SDL_Texture *overlayTexture(SDL_Renderer *renderer, SDL_Surface *surface);

// One frame, start to finish: lock the frame texture, point pixels at it (or at
// the program's own frame, copied in row by row, when the lock's rows are not
// 320 words apart), paint, unlock, draw the frame and then the overlay over the
// whole window, present. False, after one logged message, when the lock fails;
// nothing is drawn then and the caller ends the program. The only place a frame
// is locked and presented: the program paints with paintFrame, the benchmarks'
// floor loop with its floor.
bool presentFrame(const Stage &stage, void (*paint)());

// Puts the cube back in shape if float rounding has let it grow or shear; see main.cpp.
// Returns whether it had to.
bool restoreCubeShape(Vec3 verts[8]);
