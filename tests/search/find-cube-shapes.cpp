// find-cube-shapes: drifted cubes just inside and just outside each of the four
// bounds restoreCubeShape keeps (a vertex's distance from the centre, an edge's
// length, each within 1 % of the true cube's), written to tests/fixtures/found_shapes.inc.
//
//   find-cube-shapes > tests/fixtures/found_shapes.inc
//
// The true cube has half edge 0.8f, which as a double lies 1.5e-8 relative above
// 0.8; the squared lengths are compared, so the bounds are 0.99^2 and 1.01^2 of
// the squared ideals. Each shape moves one length to its bound and leaves every
// other one 0.3 % or more inside:
//   a distance: vertex 0 of a turned true cube moved along its ray (its three
//   edges change by half as much);
//   an edge: the cube stretched along its turned x axis and shrunk along the
//   other two so that every corner stays on the true sphere.
// Where the bound is crossed, the shape's squared length lies so close to it that
// the ideal taken from the double 0.8 instead of 0.8f puts it on the other side:
// just outside a lower bound, just inside an upper one. On the other side it is
// the nearest the search meets. Every length is at least 1e-12 of itself from
// each bound, so the double rounding of the squared lengths cannot decide.
//
// Deterministic: the orientations come from a fixed seed, and each scan steps a
// fixed grid, so a run prints the same file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

namespace {

struct V {
    float x, y, z;
};

// The model's signs: +x on vertices 1, 2, 5, 6; +y on 2, 3, 6, 7; +z on 4 to 7.
int signX(int i) { return (i == 1 || i == 2 || i == 5 || i == 6) ? 1 : -1; }
int signY(int i) { return (i == 2 || i == 3 || i == 6 || i == 7) ? 1 : -1; }
int signZ(int i) { return i >= 4 ? 1 : -1; }

const int edges[12][2] = {{0, 1}, {3, 2}, {4, 5}, {7, 6}, {0, 3}, {1, 2},
                          {4, 7}, {5, 6}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Squared lengths relative to the squared ideal, with the ideal's half edge h.
// Float coordinates and their differences are exact in long double.
struct Ratios {
    long double radius[8], edge[12];
};

Ratios ratios(const V v[8], long double h)
{
    Ratios r;
    for (int i = 0; i < 8; ++i)
        r.radius[i] = ((long double)v[i].x * v[i].x + (long double)v[i].y * v[i].y + (long double)v[i].z * v[i].z) /
                      (3 * h * h);
    for (int e = 0; e < 12; ++e) {
        const V &a = v[edges[e][0]], &b = v[edges[e][1]];
        const long double dx = (long double)b.x - a.x, dy = (long double)b.y - a.y, dz = (long double)b.z - a.z;
        r.edge[e] = (dx * dx + dy * dy + dz * dz) / (4 * h * h);
    }
    return r;
}

const long double low = 0.99L * 0.99L, high = 1.01L * 1.01L;
const long double half = 0.800000011920928955078125L; // 0.8f
const long double halfInDouble = 0.8000000000000000444089209850062616169452667236328125L;

bool within(long double q) { return q >= low && q <= high; }
bool clear(long double q) { return std::fabs(q - low) > 1e-12L * q && std::fabs(q - high) > 1e-12L * q; }

// A turn from three angles, as a matrix in long double.
struct Turn {
    long double m[3][3];
    void apply(const long double in[3], long double out[3]) const
    {
        for (int r = 0; r < 3; ++r)
            out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
    }
};

Turn turn(long double a, long double b, long double c)
{
    const long double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                      sc = std::sin(c);
    const long double x[3][3] = {{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}};
    const long double y[3][3] = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
    const long double z[3][3] = {{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}};
    long double xy[3][3] = {}, t[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                xy[i][j] += x[i][k] * y[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                t[i][j] += xy[i][k] * z[k][j];
    Turn out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = t[i][j];
    return out;
}

// The shape for a parameter s, the length it moves as a ratio of squared lengths.
enum Kind { Distance, Edge };

void shape(Kind kind, const Turn &t, long double s, V v[8])
{
    // Distance: vertex 0 at s times its true distance. Edge: x stretched by s,
    // y and z by what keeps every corner on the sphere.
    const long double other = kind == Edge ? std::sqrt((3 - s * s) / 2) : 1;
    for (int i = 0; i < 8; ++i) {
        long double p[3] = {signX(i) * half, signY(i) * half, signZ(i) * half};
        if (kind == Edge) {
            p[0] *= s;
            p[1] *= other;
            p[2] *= other;
        } else if (i == 0) {
            for (long double &c : p)
                c *= s;
        }
        long double q[3];
        t.apply(p, q);
        v[i] = {float(q[0]), float(q[1]), float(q[2])};
    }
}

// The lengths the shape moves, as squared ratios: vertex 0's distance, or the
// four edges along x.
int moved(Kind kind, const Ratios &r, long double out[4])
{
    if (kind == Distance) {
        out[0] = r.radius[0];
        return 1;
    }
    for (int e = 0; e < 4; ++e)
        out[e] = r.edge[e];
    return 4;
}

// Every other length at least 0.3 % inside both bounds.
bool othersInside(Kind kind, const Ratios &r)
{
    auto inside = [](long double q) { return q >= 0.993L * 0.993L && q <= 1.007L * 1.007L; };
    for (int i = 0; i < 8; ++i)
        if (!(kind == Distance && i == 0) && !inside(r.radius[i]))
            return false;
    for (int e = 0; e < 12; ++e)
        if (!(kind == Edge && e < 4) && !inside(r.edge[e]))
            return false;
    return true;
}

void print(const V v[8], bool rebuilt, const char *what)
{
    std::printf("    {{");
    for (int i = 0; i < 8; ++i)
        std::printf("%s{%a, %a, %a}", i ? ", " : "", double(v[i].x), double(v[i].y), double(v[i].z));
    std::printf("}, %s, \"%s\"},\n", rebuilt ? "true" : "false", what);
}

} // namespace

int main()
{
    std::printf("// Made by `build/tests/search/find-cube-shapes > tests/fixtures/found_shapes.inc` "
                "(tests/search/find-cube-shapes.cpp):\n// drifted cubes at restoreCubeShape's bounds.\n");
    std::mt19937_64 rng(2026);
    std::uniform_real_distribution<double> angle(-3.1, 3.1);
    const struct {
        Kind kind;
        bool upper, outside;
        const char *what;
    } wanted[] = {
        {Distance, false, false, "a distance just inside 0.99"}, {Distance, false, true, "a distance just below 0.99"},
        {Distance, true, false, "a distance just inside 1.01"},  {Distance, true, true, "a distance just past 1.01"},
        {Edge, false, false, "an edge just inside 0.99"},        {Edge, false, true, "an edge just below 0.99"},
        {Edge, true, false, "an edge just inside 1.01"},         {Edge, true, true, "an edge just past 1.01"},
    };
    for (const auto &w : wanted) {
        const long double bound = w.upper ? 1.01L : 0.99L;
        bool found = false;
        long tried = 0;
        for (int orientation = 0; !found && orientation < 100000; ++orientation) {
            const Turn t = turn(angle(rng), angle(rng), angle(rng));
            // s from 1e-7 of the bound on the inside to as far on the outside.
            for (int k = -100; !found && k <= 100; ++k) {
                const long double s = bound * (1 + k * 1e-9L);
                V v[8];
                shape(w.kind, t, s, v);
                ++tried;
                const Ratios truth = ratios(v, half), misread = ratios(v, halfInDouble);
                long double q[4], m[4];
                const int n = moved(w.kind, truth, q);
                moved(w.kind, misread, m);
                bool inTruth = true, inMisread = true, clearOfBounds = true;
                long double nearest = 1;
                for (int k = 0; k < n; ++k) {
                    inTruth = inTruth && within(q[k]);
                    inMisread = inMisread && within(m[k]);
                    clearOfBounds = clearOfBounds && clear(q[k]) && clear(m[k]);
                    nearest = std::fmin(nearest, std::fabs(q[k] - bound * bound));
                }
                if (!othersInside(w.kind, truth) || !clearOfBounds || inTruth == w.outside)
                    continue;
                // The side that the double 0.8 misplaces must be misplaced; on the
                // other the nearest length must lie within 2e-8 of the bound's square.
                const bool misplaceable = w.upper != w.outside;
                if (misplaceable ? inMisread == inTruth : nearest > 2e-8L)
                    continue;
                print(v, w.outside, w.what);
                std::fprintf(stderr, "%-30s %.3Le from the bound's square after %ld shapes\n", w.what, nearest, tried);
                found = true;
            }
        }
        if (!found) {
            std::fprintf(stderr, "find-cube-shapes: nothing found for %s\n", w.what);
            return 1;
        }
    }
    return 0;
}
