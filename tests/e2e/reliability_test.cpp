// The real program over long runs: at long tick values, for thousands of frames
// (its resident set and its allocations), and under valgrind's memcheck.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame_check.h"
#include "run_app.h"

namespace {

void shippedOverlay(const std::string &dir)
{
    std::filesystem::create_directory(dir + "/data");
    std::filesystem::copy_file(SHIPPED_OVERLAY, dir + "/data/skerrow.bmp");
}

// The clock moves one millisecond a frame: every read of a frame sees the same time.
std::string ticksFrom(uint64_t start) { return std::to_string(start) + "/" + std::to_string(frames::readsPerFrame); }

TEST(LongRun, RealProgramKeepsItsRoadAndCubeAtLongTimes)
{
    const int count = 300, every = 23; // frames 1, 24, 47, ...: road phases all round its cycle
    for (const frames::LongTime &when : frames::longTimes) {
        const app::Run r = app::run({{"PROBE_TICKS", ticksFrom(when.start)},
                                     {"PROBE_FRAMES", std::to_string(count)},
                                     {"PROBE_DUMP", "."},
                                     {"PROBE_DUMP_EVERY", std::to_string(every)}},
                                    shippedOverlay);
        EXPECT_FALSE(r.hung) << when.name;
        EXPECT_EQ(r.status, 0) << when.name << ": " << r.err;
        EXPECT_EQ(r.err, "") << when.name;
        for (int f = 1; f <= count; f += every) {
            const std::vector<uint32_t> painted = app::frame(r, f);
            ASSERT_EQ(painted.size(), size_t(frames::width * frames::height)) << when.name << ", frame " << f;
            const uint64_t t = when.start + uint64_t(f - 1);
            EXPECT_EQ(frames::cubeProblems(painted, frames::roadAt(t % 600)), "") << when.name << ", frame " << f;
        }
    }
}

[[maybe_unused]] std::map<std::string, long long> figures(const std::string &text)
{
    std::map<std::string, long long> out;
    std::istringstream in(text);
    for (std::string name; in >> name;) {
        long long a = 0, b = 0;
        in >> a;
        if (name == "rss_at") {
            in >> b;
            out["rss_at_" + std::to_string(a)] = b;
        } else {
            out[name] = a;
        }
    }
    return out;
}

// Thousands of frames of the real program on SDL's default path with the shipped
// overlay. QUORVANE_SOAK_FRAMES sets how many (3000 unless set; the figures in
// docs/reliability.md are from 10,000).
TEST(Soak, ResidentSetStaysFlatAndPaintingAllocatesNothing)
{
    const char *frameText = std::getenv("QUORVANE_SOAK_FRAMES");
    const int count = frameText ? std::atoi(frameText) : 3000, warm = 100;
    ASSERT_GT(count, warm);
    const app::Env env = {
        {"PROBE_FRAMES", std::to_string(count)}, {"PROBE_WARM", std::to_string(warm)}, {"PROBE_ALLOCS", "allocs.txt"}};
#ifdef PROBE_ALLOCS_LIB
    const app::Run r = app::run(env, shippedOverlay, {}, 3600, PROBE_ALLOCS_LIB);
#else
    const app::Run r = app::run(env, shippedOverlay, {}, 3600);
#endif
    EXPECT_FALSE(r.hung);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
#ifndef PROBE_ALLOCS_LIB
    GTEST_SKIP() << "ran clean; allocations and the resident set are measured in the build without sanitizers";
#else
    auto f = figures(r.file("allocs.txt"));
    EXPECT_EQ(f["frames"], count + 1); // the quit pushed after frame count is read in the next one's drain
    EXPECT_EQ(f["painting"], 0) << "the program allocated while painting (" << f["painting_first"]
                                << " of them in the first frame)";
    EXPECT_GT(f["rss_warm_kib"], 0);
    EXPECT_LT(f["rss_max_kib"] - f["rss_warm_kib"], 1024) << "the resident set grew after warm-up";
    std::printf("soak: %lld frames; allocations while painting %lld (first frame %lld); before the loop %lld; "
                "after frame %d: %lld, %.2f a frame; resident set after warm-up %lld KiB, at the end %lld KiB, "
                "largest %lld KiB\n",
                f["frames"], f["painting"], f["painting_first"], f["before_loop"], warm, f["after_warm"],
                double(f["after_warm"]) / double(f["frames"] - warm), f["rss_warm_kib"], f["rss_end_kib"],
                f["rss_max_kib"]);
    for (int k = 1000; k <= count; k += 1000)
        std::printf("soak: resident set at frame %d: %lld KiB\n", k, f["rss_at_" + std::to_string(k)]);
#endif
}

#ifdef VALGRIND_BIN
app::Run underValgrind(app::Env env, int count)
{
    env["PROBE_FRAMES"] = std::to_string(count);
    env["PROBE_TICKS"] = ticksFrom(24 * 3600000);
    return app::run(env, shippedOverlay,
                    {VALGRIND_BIN, "--error-exitcode=99", "--leak-check=full", "--show-leak-kinds=definite,indirect",
                     "--errors-for-leak-kinds=definite,indirect", "--num-callers=40",
                     "--suppressions=" VALGRIND_SUPPRESSIONS, "--log-file=valgrind.txt"},
                    1800);
}

void expectClean(const app::Run &r, const char *what)
{
    const std::string log = r.file("valgrind.txt");
    EXPECT_FALSE(r.hung) << what;
    EXPECT_EQ(r.status, 0) << what << ":\n" << r.err << log;
    EXPECT_NE(log.find("ERROR SUMMARY: 0 errors"), std::string::npos) << what << ":\n" << log;
    EXPECT_EQ(r.err, "") << what;
}

// A few hundred frames with SDL presenting the window from plain memory: memcheck
// then sees the program and SDL, not the system's GL stack, whose JIT-compiled
// code would cost it seconds a frame.
TEST(Valgrind, HundredsOfFramesWithoutAnError)
{
    const app::Run r = underValgrind({{"SDL_FRAMEBUFFER_ACCELERATION", "0"}}, 300);
    expectClean(r, "300 frames");
}

// SDL's default: the window presented through the system's GL. What lies inside
// the dynamic loader and the GL libraries is suppressed in valgrind.supp.
TEST(Valgrind, FramesOnSdlsDefaultPathWithoutAnError)
{
    const app::Run r = underValgrind({}, 3);
    expectClean(r, "3 frames");
}
#endif

} // namespace
