// The cube and its fill, defined in main.cpp: the model's tables, its two
// transforms, the depth buffer's triangle fill, the turn and the renderer. The
// frame loop reaches them only through paintFrame (main.h); the tests, the
// benchmarks and the tools reach each one.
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

extern Vec3 cubeVerts[8]; // turned in place every frame, never reset
extern const int32_t cubeTris[12][3];

void rotateVec3(Vec3 *v, float angleX, float angleY, float angleZ);
Vec2 projectVec3(const Vec3 *v, float fov, float camDist);

// The fill writes through pixels (main.h) and tests depths against a buffer
// that initZBuffer clears.
void initZBuffer();
void drawFilledTriangle(Vec2 p0, Vec2 p1, Vec2 p2, float z0, float z1, float z2, int32_t colorIndex);

// The cube's turn for this frame: three tick readings, all eight vertices rotated,
// the shape restored if rounding has worn it (returns whether it had to be).
// renderCube turns the cube this way and then draws it.
bool turnCube();
void renderCube();
