// What painting one frame costs, stage by stage, beside the floor that no exact
// painter can go below, with SDL's real tick counter throughout.
//
//   paint_bench [benchmark flags] [--figures=FILE]
//
// After the usual table it prints the ratios the figures are judged by, taken
// from the medians when --benchmark_repetitions is given. --figures writes the
// same numbers as "name value" lines for the plot and the frame-rate script.

#include <benchmark/benchmark.h>

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "draw.h"
#include "floor.h"
#include "main.h"
#include "road.h"

namespace {

alignas(64) uint32_t frame[frameWidth * frameHeight];

// The frame loop's clear, call for call: every pixel through setPixel.
void clearAsTheLoopDoes()
{
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x)
            setPixel(pixels, x, y, 0, 0, 0, 255);
}

void BM_Clear(benchmark::State &state)
{
    pixels = frame;
    for (auto _ : state) {
        clearAsTheLoopDoes();
        benchmark::ClobberMemory();
    }
}

void BM_Road(benchmark::State &state)
{
    pixels = frame;
    for (auto _ : state) {
        drawRoad(pixels);
        benchmark::ClobberMemory();
    }
}

void BM_Cube(benchmark::State &state)
{
    pixels = frame;
    for (auto _ : state) {
        renderCube();
        benchmark::ClobberMemory();
    }
}

// Everything between the frame loop's lock and unlock, in the loop's order.
void BM_Paint(benchmark::State &state)
{
    pixels = frame;
    for (auto _ : state) {
        clearAsTheLoopDoes();
        drawRoad(pixels);
        renderCube();
        benchmark::ClobberMemory();
    }
}

void BM_Floor(benchmark::State &state)
{
    for (auto _ : state) {
        paintFloor(frame);
        benchmark::ClobberMemory();
    }
}

void BM_FloorTicks(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readTicksOnly());
}

void BM_FloorStores(benchmark::State &state)
{
    for (auto _ : state) {
        storeWordsOnly(frame);
        benchmark::ClobberMemory();
    }
}

// A right triangle filling half of a w x h bounding box in the frame's bottom
// left corner. Every visited pixel is tested; the inside ones pass the depth
// test and are written, as on a freshly cleared depth buffer: each call draws
// nearer than the last, and the buffer is cleared again, outside the timing,
// before the depths run out of exact float steps.
void BM_Triangle(benchmark::State &state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    pixels = frame;
    initZBuffer();
    float depth = 1;
    for (auto _ : state) {
        drawFilledTriangle({0, 0}, {w - 1, 0}, {0, h - 1}, depth, depth, depth, 1);
        benchmark::ClobberMemory();
        depth += 1;
        if (depth > 1 << 22) {
            state.PauseTiming();
            initZBuffer();
            depth = 1;
            state.ResumeTiming();
        }
    }
    state.counters["box_px"] = double(w) * h;
    state.counters["per_px"] =
        benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Road)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cube)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorStores)->Unit(benchmark::kMicrosecond);
// Bounding boxes of 4 to 76,800 pixels, in the frame's 4 : 3 where they can be.
BENCHMARK(BM_Triangle)
    ->Args({2, 2})
    ->Args({4, 3})
    ->Args({8, 6})
    ->Args({20, 15})
    ->Args({40, 30})
    ->Args({80, 60})
    ->Args({160, 120})
    ->Args({320, 240})
    ->Unit(benchmark::kNanosecond);

// The console table as usual, and beside it the one figure per benchmark that
// the summary is made of: the median when there are repetitions, else the run.
class Collector : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double seconds = 0;  // real time per iteration
        double cpuSeconds = 0; // the process's own processor time per iteration
        double perPixel = 0; // triangle fill only
        double boxPixels = 0;
    };
    std::map<std::string, Figure> figures;
    int repetitions = 1;

    // Colour only on a terminal, so a saved table stays plain text.
    Collector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single)
                continue;
            repetitions = int(run.repetitions);
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty())
                key += "/" + run.run_name.args;
            Figure &f = figures[key];
            f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            f.cpuSeconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto px = run.counters.find("per_px");
            if (px != run.counters.end())
                f.perPixel = px->second.value;
            auto box = run.counters.find("box_px");
            if (box != run.counters.end())
                f.boxPixels = box->second.value;
        }
    }
};

double us(const Collector &c, const char *name)
{
    auto it = c.figures.find(name);
    return it == c.figures.end() ? 0 : it->second.seconds * 1e6;
}

double cpuUs(const Collector &c, const char *name)
{
    auto it = c.figures.find(name);
    return it == c.figures.end() ? 0 : it->second.cpuSeconds * 1e6;
}

void summarise(const Collector &c, const char *figuresPath)
{
    const double clear = us(c, "BM_Clear"), road = us(c, "BM_Road"), cube = us(c, "BM_Cube");
    const double paint = us(c, "BM_Paint"), floor = us(c, "BM_Floor");
    const double ticks = us(c, "BM_FloorTicks"), stores = us(c, "BM_FloorStores");

    std::printf("\nPaint of one frame against its floor (%s of %d runs, microseconds)\n",
                c.repetitions > 1 ? "medians" : "one", c.repetitions);
    std::printf("  clear, 76,800 setPixel calls  %9.1f\n", clear);
    std::printf("  drawRoad                      %9.1f\n", road);
    std::printf("  renderCube                    %9.1f\n", cube);
    std::printf("  whole paint                   %9.1f\n", paint);
    std::printf("  floor                         %9.1f\n", floor);
    std::printf("    43,200 tick reads alone     %9.1f  (%.0f %% of the floor, %.1f ns a read)\n", ticks,
                floor > 0 ? 100 * ticks / floor : 0.0, ticks * 1e3 / floorTickReads);
    std::printf("    76,800 stores alone         %9.1f\n", stores);
    std::printf("  whole paint / floor           %9.2f  (target 1.2 at most)\n", floor > 0 ? paint / floor : 0.0);
    std::printf("  whole paint - floor           %9.1f\n", paint - floor);
    std::printf("  whole paint - tick reads      %9.1f  (against %.1f for the stores alone)\n", paint - ticks,
                stores);
    // On a shared machine the wall clock also counts time spent waiting for a
    // core; the processor time the process itself used does not.
    const double cpuPaint = cpuUs(c, "BM_Paint"), cpuFloor = cpuUs(c, "BM_Floor");
    std::printf("  by processor time: whole paint %.1f, floor %.1f, ratio %.2f\n", cpuPaint, cpuFloor,
                cpuFloor > 0 ? cpuPaint / cpuFloor : 0.0);

    std::printf("\nTriangle fill, time per visited pixel by bounding box\n");
    std::vector<std::pair<double, const Collector::Figure *>> tris;
    for (const auto &[name, f] : c.figures)
        if (name.rfind("BM_Triangle/", 0) == 0)
            tris.push_back({f.boxPixels, &f});
    std::sort(tris.begin(), tris.end());
    for (const auto &[box, f] : tris)
        std::printf("  %6.0f pixels  %9.3f us a triangle  %6.2f ns a pixel\n", box, f->seconds * 1e6,
                    f->perPixel * 1e9);

    if (!figuresPath)
        return;
    FILE *out = std::fopen(figuresPath, "w");
    if (!out) {
        std::perror(figuresPath);
        return;
    }
    std::fprintf(out, "repetitions %d\n", c.repetitions);
    std::fprintf(out, "clear_us %.3f\nroad_us %.3f\ncube_us %.3f\npaint_us %.3f\n", clear, road, cube, paint);
    std::fprintf(out, "floor_us %.3f\nfloor_ticks_us %.3f\nfloor_stores_us %.3f\n", floor, ticks, stores);
    std::fprintf(out, "paint_cpu_us %.3f\nfloor_cpu_us %.3f\n", cpuPaint, cpuFloor);
    for (const auto &[box, f] : tris)
        std::fprintf(out, "triangle_%.0f_ns_per_px %.4f\n", box, f->perPixel * 1e9);
    std::fclose(out);
}

} // namespace

int main(int argc, char **argv)
{
    const char *figuresPath = nullptr;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--figures=", 10) == 0)
            figuresPath = argv[i] + 10;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;
    // Start the tick counter before any timing, so no run pays for its set-up.
    SDL_GetTicks();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    summarise(collector, figuresPath);
    return 0;
}
