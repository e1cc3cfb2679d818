// perf-plot: draws the benchmark figures as bar charts into a PNG.
//
//   perf-plot FIGURES.txt OUT.png
//
// FIGURES.txt holds "name value" lines as bench/run.sh writes them. The top
// chart sets each paint stage against the floor and the 1.05 x floor target, and
// the browser's paint against its floor where make bench-web measured them; the
// bottom one, where frame rates were measured, splits whole frames into
// presentation and painting. Text uses the tools' 5 x 7 capitals font, and the
// PNG is compressed with deflate's fixed codes, so nothing beyond the standard
// library is needed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "font.h"
#include "png.h"

namespace {

// ---- Canvas: one palette index a pixel.

enum Ink : uint8_t { paper, text, grid, stage, paint, floorInk, ticksInk, target, present, program };
const uint8_t palette[][3] = {
    {255, 255, 255}, // paper
    {32, 32, 32},    // text
    {214, 214, 214}, // grid
    {86, 132, 196},  // a paint stage
    {36, 82, 150},   // the whole paint
    {222, 128, 38},  // the floor
    {242, 186, 120}, // the floor's tick reads
    {200, 30, 40},   // the target line
    {150, 150, 150}, // presentation alone
    {86, 132, 196},  // painting within a frame
};

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_, paper) {}
    void fill(int x0, int y0, int x1, int y1, uint8_t c) // x1, y1 exclusive
    {
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
                px[size_t(y) * w + x] = c;
    }
};

// ---- Text, in the tools' 5 x 7 font.

int textWidth(const std::string &s, int scale) { return font::width(s, scale); }

void drawText(Canvas &c, int x, int y, const std::string &s, uint8_t ink, int scale = 2)
{
    font::draw(x, y, s, scale, [&](int x0, int y0, int x1, int y1) { c.fill(x0, y0, x1, y1, ink); });
}

std::string number(double v)
{
    char buf[32];
    if (v >= 100)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else if (v >= 10)
        std::snprintf(buf, sizeof buf, "%.1f", v);
    else
        std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// A round step for about five grid lines up to top.
double gridStep(double top)
{
    const double raw = top / 5, p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw)
            return m * p;
    return 10 * p;
}

// ---- Bar charts.

struct Segment {
    double value;
    uint8_t ink;
};
struct Bar {
    std::string label;
    std::vector<Segment> segments; // drawn end to end from the axis
    std::string note;              // printed after the bar
};

constexpr int width = 1000, left = 280, barHeight = 22, barGap = 12;

std::string barNote(const Bar &b)
{
    double sum = 0;
    for (const Segment &s : b.segments)
        sum += s.value;
    return b.note.empty() ? number(sum) : b.note;
}

// Room to the right of the longest bar for the longest note.
int rightMargin(const std::vector<Bar> &bars)
{
    int most = 0;
    for (const Bar &b : bars)
        most = std::max(most, textWidth(barNote(b), 2));
    return most + 30;
}

// Draws a titled chart from y downward and returns the y below it.
int drawChart(Canvas &c, int y, const std::string &title, const std::vector<Bar> &bars, int right, double marker,
              const std::string &markerLabel)
{
    drawText(c, 20, y, title, text);
    y += 30;
    double top = marker;
    for (const Bar &b : bars) {
        double sum = 0;
        for (const Segment &s : b.segments)
            sum += s.value;
        top = std::max(top, sum);
    }
    if (top <= 0)
        top = 1;
    const double step = gridStep(top);
    top = std::ceil(top / step) * step;
    const int plotWidth = width - left - right;
    auto xAt = [&](double v) { return left + int(std::lround(v / top * plotWidth)); };

    const int plotTop = y + 8, plotBottom = plotTop + int(bars.size()) * (barHeight + barGap);
    for (double v = 0; v <= top * 1.0001; v += step) {
        c.fill(xAt(v), plotTop - 4, xAt(v) + 1, plotBottom, grid);
        const std::string n = v == std::floor(v) ? std::to_string(long(v)) : number(v);
        drawText(c, xAt(v) - textWidth(n, 2) / 2, plotBottom + 6, n, text, 2);
    }

    int by = plotTop;
    for (const Bar &b : bars) {
        drawText(c, left - 10 - textWidth(b.label, 2), by + (barHeight - 14) / 2, b.label, text);
        double at = 0;
        for (const Segment &s : b.segments) {
            c.fill(xAt(at), by, xAt(at + s.value), by + barHeight, s.ink);
            at += s.value;
        }
        drawText(c, xAt(at) + 8, by + (barHeight - 14) / 2, barNote(b), text);
        by += barHeight + barGap;
    }
    c.fill(left, plotTop - 4, left + 1, plotBottom, text);

    if (marker > 0) {
        const int mx = xAt(marker);
        for (int dy = plotTop - 10; dy < plotBottom; dy += 8)
            c.fill(mx - 1, dy, mx + 1, dy + 5, target);
        drawText(c, mx + 6, plotTop - 20, markerLabel, target);
    }
    return plotBottom + 40;
}

// ---- PNG

bool writePng(const Canvas &c, const char *path)
{
    std::vector<uint8_t> plte;
    for (const auto &rgb : palette)
        plte.insert(plte.end(), rgb, rgb + 3);
    return png::write(path, c.w, c.h, c.px, plte);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: perf-plot FIGURES.txt OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "perf-plot: cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<std::string, double> fig;
    std::map<std::string, std::string> words;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string key, value;
        if (ls >> key >> value) {
            words[key] = value;
            fig[key] = std::atof(value.c_str());
        }
    }
    auto get = [&](const std::string &k) { return fig.count(k) ? fig[k] : 0.0; };

    // Processor time where the figures have it: on a machine shared with other
    // work it varies far less than the wall clock.
    const bool cpu = fig.count("paint_cpu_us") > 0;
    auto stageUs = [&](const std::string &key) { return get(key + (cpu ? "_cpu_us" : "_us")); };
    const double floorUs = stageUs("floor"), ticks = std::min(stageUs("floor_ticks"), floorUs);
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "%.2f X FLOOR", floorUs > 0 ? stageUs("paint") / floorUs : 0.0);
    std::vector<Bar> stages = {
        {"CLEAR", {{stageUs("clear"), stage}}, ""},
        {"DRAWROAD", {{stageUs("road"), stage}}, ""},
        {"RENDERCUBE", {{stageUs("cube"), stage}}, ""},
        {"WHOLE PAINT", {{stageUs("paint"), paint}}, number(stageUs("paint")) + " = " + ratio},
        {"FLOOR", {{ticks, ticksInk}, {floorUs - ticks, floorInk}}, ""},
        {"TICK READS ALONE", {{stageUs("floor_ticks"), ticksInk}}, ""},
        {"STORES ALONE", {{stageUs("floor_stores"), floorInk}}, ""},
    };
    // The browser's whole paint and floor where make bench-web has left them,
    // timed by the page's clock.
    if (get("web_paint_us") > 0 && get("web_floor_us") > 0) {
        char webRatio[64];
        std::snprintf(webRatio, sizeof webRatio, "%.2f X ITS FLOOR", get("web_paint_us") / get("web_floor_us"));
        stages.push_back(
            {"BROWSER WHOLE PAINT", {{get("web_paint_us"), paint}}, number(get("web_paint_us")) + " = " + webRatio});
        stages.push_back({"BROWSER FLOOR", {{get("web_floor_us"), floorInk}}, ""});
    }

    // Frame times: presentation alone, then what the floor or the paint adds.
    std::vector<Bar> frames;
    for (const char *setting : {"offscreen", "x11"}) {
        const std::string s = setting;
        const std::string fps = cpu && fig.count("cpufps_" + s + "_program") ? "cpufps_" : "fps_";
        const double programFps = get(fps + s + "_program"), floorFps = get(fps + s + "_floor"),
                     presentFps = get(fps + s + "_present");
        if (programFps <= 0 || floorFps <= 0 || presentFps <= 0)
            continue;
        const double presentMs = 1000 / presentFps;
        const std::string name = s == "x11" ? "XVFB" : "OFFSCREEN";
        char note[64];
        std::snprintf(note, sizeof note, "%.1f FPS", presentFps);
        frames.push_back({name + " PRESENT", {{presentMs, present}}, note});
        std::snprintf(note, sizeof note, "%.1f FPS", floorFps);
        frames.push_back({name + " FLOOR LOOP",
                          {{presentMs, present}, {std::max(0.0, 1000 / floorFps - presentMs), floorInk}},
                          note});
        // The ratio taken within each round, where bench/run.sh gives it, is
        // steadier than the ratio of the medians.
        const std::string ratioKey = (fps == "cpufps_" ? "cpuratio_" : "ratio_") + s;
        const double ratioFps = fig.count(ratioKey) ? get(ratioKey) : programFps / floorFps;
        std::snprintf(note, sizeof note, "%.1f FPS = %.2f X FLOOR LOOP", programFps, ratioFps);
        frames.push_back(
            {name + " PROGRAM", {{presentMs, present}, {std::max(0.0, 1000 / programFps - presentMs), program}}, note});
    }

    // Both charts share the left edge and the right margin, so their axes line up.
    const int right = std::max(rightMargin(stages), rightMargin(frames));
    const int chartHeight = 38 + 40;
    const int height = 20 + chartHeight + int(stages.size()) * (barHeight + barGap) +
                       (frames.empty() ? 0 : 10 + chartHeight + int(frames.size()) * (barHeight + barGap));
    Canvas c(width, height);
    int y = 20;
    const std::string reps = words.count("repetitions") ? words["repetitions"] : "?";
    y = drawChart(c, y,
                  std::string("PAINT OF ONE FRAME, MICROSECONDS OF ") + (cpu ? "PROCESSOR" : "WALL CLOCK") +
                      " TIME (MEDIANS OF " + reps + ")",
                  stages, right, 1.05 * floorUs, "TARGET 1.05 X FLOOR");
    if (!frames.empty())
        drawChart(c, y + 10,
                  std::string("ONE WHOLE FRAME, MS OF ") +
                      (fig.count("cpufps_offscreen_program") && cpu ? "PROCESSOR" : "WALL CLOCK") +
                      " TIME: PRESENTING, THEN PAINTING",
                  frames, right, 0, "");
    if (!writePng(c, argv[2])) {
        std::fprintf(stderr, "perf-plot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
