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
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "cube.h"
#include "draw.h"
#include "floor.h"
#include "main.h"
#include "road.h"

namespace {

alignas(64) uint32_t frame[frameWidth * frameHeight];

// Times one stage, again and again into the same frame.
template <class Stage> void timeStage(benchmark::State &state, Stage stage)
{
    pixels = frame;
    for (auto _ : state) {
        stage();
        benchmark::ClobberMemory();
    }
}

void BM_Clear(benchmark::State &state) { timeStage(state, clearFrame); }
void BM_Road(benchmark::State &state)
{
    timeStage(state, [] { drawRoad(pixels); });
}
void BM_Cube(benchmark::State &state) { timeStage(state, renderCube); }
// Everything between the frame loop's lock and unlock, in the loop's order.
void BM_Paint(benchmark::State &state) { timeStage(state, paintFrame); }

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

// The three figures the targets are judged by, taken turn about within every
// iteration: on a machine shared with other work a busy spell then falls on all
// three alike, which separate benchmarks run seconds apart cannot promise. Each
// is timed by the wall clock and by this thread's processor time; the ratios
// come from the totals.
void BM_PaintFloorTicks(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    auto cpuNow = [] {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    pixels = frame;
    double wall[3] = {}, cpu[3] = {};
    uint64_t sink = 0;
    int turn = 0;
    for (auto _ : state) {
        double spent = 0;
        for (int k = 0; k < 3; ++k) {
            // Rotated from one iteration to the next, so no stage always runs
            // straight after another.
            const int which = (turn + k) % 3;
            const auto w0 = Clock::now();
            const double c0 = cpuNow();
            if (which == 0) {
                paintFrame();
            } else if (which == 1) {
                paintFloor(frame);
            } else {
                sink += readTicksOnly();
            }
            benchmark::ClobberMemory();
            const double c1 = cpuNow();
            const double w = std::chrono::duration<double>(Clock::now() - w0).count();
            wall[which] += w;
            cpu[which] += c1 - c0;
            spent += w;
        }
        turn = (turn + 1) % 3;
        state.SetIterationTime(spent);
    }
    benchmark::DoNotOptimize(sink);
    const double n = double(state.iterations());
    state.counters["paint_us"] = wall[0] / n * 1e6;
    state.counters["floor_us"] = wall[1] / n * 1e6;
    state.counters["ticks_us"] = wall[2] / n * 1e6;
    state.counters["paint/floor"] = wall[0] / wall[1];
    state.counters["ticks/floor"] = wall[2] / wall[1];
    state.counters["cpu_paint/floor"] = cpu[0] / cpu[1];
    state.counters["cpu_ticks/floor"] = cpu[2] / cpu[1];
}

// A right triangle filling half of a w x h bounding box in the frame's bottom
// left corner. Each row visits only its columns inside the triangle, half the
// box, and they pass the depth test and are written, as on a freshly cleared depth buffer: each call draws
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
    state.counters["per_px"] = benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}

BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Road)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cube)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorStores)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFloorTicks)->UseManualTime()->Unit(benchmark::kMicrosecond);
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

// Whether a run stopped early (an error) and so has no figures: Google Benchmark
// 1.8 (Debian 13 has 1.9) replaced the run's error_occurred (1.7, Debian 12) with skipped.
template <class Run> auto failed(const Run &run, int) -> decltype(bool(run.skipped)) { return bool(run.skipped); }
template <class Run> bool failed(const Run &run, long) { return run.error_occurred; }

// The console table as usual, and beside it the one figure per benchmark that
// the summary is made of: the median when there are repetitions, else the run.
class Collector : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double seconds = 0;    // real time per iteration
        double cpuSeconds = 0; // the process's own processor time per iteration
        double perPixel = 0;   // triangle fill only
        double boxPixels = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Figure> figures;
    int repetitions = 1;

    // Colour only on a terminal, so a saved table stays plain text.
    Collector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (failed(run, 0))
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
            for (const auto &[name, counter] : run.counters)
                f.counters[name] = counter.value;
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
    // On a shared machine the wall clock also counts time spent waiting for a
    // core; the processor time the process itself used does not, so it is the
    // steadier of the two, and both are shown.
    struct Stage {
        const char *label, *benchmark, *key;
    };
    const Stage stages[] = {
        {"clear, 76,800 setPixel calls", "BM_Clear", "clear"},
        {"drawRoad", "BM_Road", "road"},
        {"renderCube", "BM_Cube", "cube"},
        {"whole paint", "BM_Paint", "paint"},
        {"floor", "BM_Floor", "floor"},
        {"  43,200 tick reads alone", "BM_FloorTicks", "floor_ticks"},
        {"  76,800 stores alone", "BM_FloorStores", "floor_stores"},
    };
    std::printf("\nPaint of one frame against its floor (%s of %d runs, microseconds)\n",
                c.repetitions > 1 ? "medians" : "one", c.repetitions);
    std::printf("  %-30s %10s %15s\n", "", "wall clock", "processor time");
    for (const Stage &st : stages)
        std::printf("  %-30s %10.1f %15.1f%s\n", st.label, us(c, st.benchmark), cpuUs(c, st.benchmark),
                    std::strcmp(st.benchmark, "BM_Cube") == 0 ? "   (target 30 at most)" : "");
    const double paint = us(c, "BM_Paint"), floor = us(c, "BM_Floor"), ticks = us(c, "BM_FloorTicks");
    const double cpuPaint = cpuUs(c, "BM_Paint"), cpuFloor = cpuUs(c, "BM_Floor");
    const double cpuTicks = cpuUs(c, "BM_FloorTicks"), cpuStores = cpuUs(c, "BM_FloorStores");
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("  %-30s %10.2f %15.2f   (target 1.05 at most)\n", "whole paint / floor", ratio(paint, floor),
                ratio(cpuPaint, cpuFloor));
    std::printf("  %-30s %10.2f %15.2f   (%.1f ns a read by processor time)\n", "tick reads alone / floor",
                ratio(ticks, floor), ratio(cpuTicks, cpuFloor), cpuTicks * 1e3 / floorTickReads);
    std::printf("  %-30s %10.1f %15.1f   (against %.1f for the stores alone)\n", "whole paint - tick reads",
                paint - ticks, cpuPaint - cpuTicks, cpuStores);

    double pairedPaint = 0, pairedTicks = 0, pairedCpuPaint = 0, pairedCpuTicks = 0;
    if (auto it = c.figures.find("BM_PaintFloorTicks"); it != c.figures.end()) {
        auto counter = [&](const char *name) {
            auto k = it->second.counters.find(name);
            return k == it->second.counters.end() ? 0.0 : k->second;
        };
        pairedPaint = counter("paint/floor");
        pairedTicks = counter("ticks/floor");
        pairedCpuPaint = counter("cpu_paint/floor");
        pairedCpuTicks = counter("cpu_ticks/floor");
        std::printf("\nThe same, taken turn about within each iteration (%.1f, %.1f and %.1f us)\n",
                    counter("paint_us"), counter("floor_us"), counter("ticks_us"));
        std::printf("  whole paint / floor           %9.2f  (target 1.05 at most; by processor time %.2f)\n",
                    pairedPaint, pairedCpuPaint);
        std::printf("  tick reads alone / floor      %9.2f  (by processor time %.2f)\n", pairedTicks, pairedCpuTicks);
    }

    std::printf("\nTriangle fill, time per pixel of its bounding box\n");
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
    for (const Stage &st : stages)
        std::fprintf(out, "%s_us %.3f\n%s_cpu_us %.3f\n", st.key, us(c, st.benchmark), st.key, cpuUs(c, st.benchmark));
    std::fprintf(out, "paired_paint_over_floor %.4f\npaired_ticks_over_floor %.4f\n", pairedPaint, pairedTicks);
    std::fprintf(out, "paired_cpu_paint_over_floor %.4f\npaired_cpu_ticks_over_floor %.4f\n", pairedCpuPaint,
                 pairedCpuTicks);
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
