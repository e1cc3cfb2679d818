// The cube kept in shape over very long runs: see restoreCubeShape.
#include "cube_shape.h"

#include <cmath>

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
