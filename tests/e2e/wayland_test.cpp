// The real program on a Wayland desktop: Debian's weston, headless, as the
// compositor, and SDL's Wayland video driver forced, so nothing falls back to X11.
// The renderer is the one SDL picks there (OpenGL over EGL, drawn in software here).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "run_app.h"

namespace {

bool sdlHasWayland()
{
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (std::strcmp(SDL_GetVideoDriver(i), "wayland") == 0)
            return true;
    return false;
}

// A headless weston on a socket of its own, in a runtime folder of its own.
class Weston {
public:
    Weston()
    {
        if (runtime_.empty())
            return;
        pid_ = fork();
        if (pid_ == 0) {
            setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
            const int log = open((runtime_ + "/weston.log").c_str(), O_WRONLY | O_CREAT, 0600);
            dup2(log, 1);
            dup2(log, 2);
            execlp("weston", "weston", "--backend=headless-backend.so", "--socket=wayland-quorvane", "--idle-time=0",
                   "--width=1280", "--height=960", static_cast<char *>(nullptr));
            _exit(127);
        }
        // Ready once the socket is there.
        for (int i = 0; i < 300 && !ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~Weston()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return std::filesystem::exists(runtime_ + "/wayland-quorvane"); }
    const std::string &runtime() const { return runtime_; }
    std::string log() const { return app::slurp(runtime_ + "/weston.log"); }

private:
    // Its log stays with it when the test fails.
    scratch::Folder folder_{"wayland"};
    std::string runtime_ = folder_.path();
    pid_t pid_ = -1;
};

TEST(WaylandWindow, PresentsTheFrameUnderTheOverlay)
{
    if (!sdlHasWayland())
        GTEST_SKIP() << "this SDL3 has no Wayland driver (cmake/setup/native.sh builds it with one)";
    if (std::system("command -v weston >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "weston is not installed";
    Weston weston;
    ASSERT_TRUE(weston.ready()) << "weston did not start:\n" << weston.log();

    const int frames = 30;
    // An empty SDL_RENDER_DRIVER leaves the renderer to SDL, as on a desktop.
    app::Run r = app::run(
        {{"SDL_VIDEO_DRIVER", "wayland"},
         {"SDL_RENDER_DRIVER", ""},
         {"XDG_RUNTIME_DIR", weston.runtime()},
         {"WAYLAND_DISPLAY", "wayland-quorvane"},
         {"DISPLAY", ""},
         {"PROBE_LOG", "calls.txt"},
         {"PROBE_FRAMES", std::to_string(frames)},
         {"PROBE_TICKS", "3600000"},
         {"PROBE_DUMP", "."},
         {"PROBE_DUMP_EVERY", "1000000"}},
        [](const std::string &dir) {
            std::filesystem::create_directory(dir + "/data");
            std::filesystem::copy_file(SHIPPED_OVERLAY, dir + "/data/skerrow.bmp");
        },
        {}, 120);
    EXPECT_FALSE(r.hung);
    EXPECT_EQ(r.status, 0) << r.err << "\nweston:\n" << weston.log();
    const std::string calls = r.file("calls.txt");
    // The quit pushed after the last of them is read in one frame more, which is
    // still painted and presented.
    EXPECT_EQ(app::count(calls, "SDL_RenderPresent"), size_t(frames) + 1);

    // The first frame as the renderer drew it for the compositor.
    const bmp::Picture overlay = app::picture(SDL_LoadBMP(SHIPPED_OVERLAY));
    EXPECT_EQ(app::wrongPixels(app::frame(r, 1), app::window(r, 1), &overlay, &overlay), 0u);
}

} // namespace
