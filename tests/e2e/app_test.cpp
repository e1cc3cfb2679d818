// The real program, end to end, on SDL's offscreen video driver: how it starts,
// runs and ends, how it fails, and the window a person would see.
//
// Each run happens in a folder of its own holding data/skerrow.bmp (or not), with
// the probe library preloaded to log, fail and steer SDL calls (see probe.c).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bmp.h"
#include "bmp_variants.h"
#include "frame_check.h"
#include "run_app.h"
#include "run_length.h"

namespace {

using app::Env;
using app::slurp;
using Calls = std::vector<std::string>;

Calls lines(const std::string &text)
{
    Calls out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A run with the probe's log of SDL calls.
struct AppRun : app::Run {
    Calls calls;

    Calls frameCalls() const // the calls from the first lock on
    {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == "SDL_LockTexture")
                return Calls(calls.begin() + long(i), calls.end());
        return {};
    }
    size_t count(const std::string &call) const { return size_t(std::count(calls.begin(), calls.end(), call)); }
};

// What goes at data/skerrow.bmp: the shipped picture, given bytes, or nothing.
struct Overlay {
    enum { Shipped, Bytes, Missing } kind = Shipped;
    std::vector<uint8_t> bytes;
};

AppRun start(Env env, const Overlay &overlay = {})
{
    env["PROBE_LOG"] = "calls.txt";
    AppRun r;
    static_cast<app::Run &>(r) = app::start(std::move(env), [&](const std::string &dir) {
        const std::string data = dir + "/data";
        mkdir(data.c_str(), 0755);
        if (overlay.kind == Overlay::Shipped) {
            const std::string bytes = slurp(SHIPPED_OVERLAY);
            bmp::save(data + "/skerrow.bmp", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        } else if (overlay.kind == Overlay::Bytes) {
            bmp::save(data + "/skerrow.bmp", overlay.bytes);
        }
    });
    return r;
}

AppRun finish(AppRun r, int seconds = 120)
{
    static_cast<app::Run &>(r) = app::finish(r, seconds);
    EXPECT_FALSE(r.hung) << "the program did not end within " << seconds << " s";
    r.calls = lines(r.file("calls.txt"));
    return r;
}

AppRun runApp(Env env, const Overlay &overlay = {}) { return finish(start(std::move(env), overlay)); }

const Calls setUp = {"SDL_RunApp",
                     "SDL_Init",
                     "SDL_CreateWindow",
                     "SDL_CreateRenderer",
                     "SDL_CreateTexture",
                     "SDL_LoadBMP",
                     "SDL_CreateTextureFromSurface"};
const Calls oneFrame = {"SDL_LockTexture", "SDL_UnlockTexture", "SDL_RenderTexture", "SDL_RenderTexture",
                        "SDL_RenderPresent"};
const Calls normalEnd = {"SDL_DestroyRenderer", "SDL_DestroyWindow", "SDL_Quit"};

Calls concat(std::initializer_list<Calls> parts)
{
    Calls out;
    for (const Calls &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---------------------------------------------------------------------------
// Running and quitting

TEST(App, QuitPendingAtTheFirstPollPaintsAndPresentsOneFrame)
{
    const AppRun r = runApp({{"PROBE_PUSH", "1:quit"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.calls, concat({setUp, {"quit event"}, oneFrame, normalEnd}));
    EXPECT_EQ(r.err, "");
}

TEST(App, QuitAmongOtherEventsDrainsThemAllAndEndsAfterTheFrame)
{
    const AppRun r = runApp({{"PROBE_PUSH", "3:key,mouse,quit,window,quit,key"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.count("SDL_RenderPresent"), 3u);
    EXPECT_EQ(r.count("quit event"), 2u);
    EXPECT_EQ(r.frameCalls(), concat({oneFrame, oneFrame, {"quit event", "quit event"}, oneFrame, normalEnd}));
}

TEST(App, OtherEventsAloneEndNothing)
{
    const AppRun r = runApp({{"PROBE_PUSH", "2:key,mouse,window"}, {"PROBE_FRAMES", "20"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.count("SDL_RenderPresent"), 21u); // the quit comes in at frame 21's drain
}

TEST(App, TerminationSignalEndsItThroughTheNormalPath)
{
    AppRun r = start({});
    for (int i = 0; i < 2000 && std::count(r.calls.begin(), r.calls.end(), "SDL_RenderPresent") < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        r.calls = lines(slurp(r.dir + "/calls.txt"));
    }
    kill(r.pid, SIGTERM);
    r = finish(r);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.calls.size(), 4u);
    EXPECT_EQ(Calls(r.calls.end() - 4, r.calls.end()), concat({{"SDL_RenderPresent"}, normalEnd}));
}

// ---------------------------------------------------------------------------
// Failures

struct FailureCase {
    const char *name;
    Env env;
    std::string message; // SDL's error text follows it
    Calls tail;          // the calls from the failing one to the end
    size_t frames;       // frames presented before it
};

TEST(App, FailuresReportCleanUpAndEndWithStatusOne)
{
    const std::string injected = "probe: injected failure";
    const FailureCase cases[] = {
        {"SDL cannot start (SDL's own hint)", {{"SDL_VIDEO_DRIVER", "nonesuch"}}, "SDL init error: ", {"SDL_Init"}, 0},
        {"SDL cannot start", {{"PROBE_FAIL", "SDL_Init:1"}}, "SDL init error: " + injected, {"SDL_Init"}, 0},
        {"no window",
         {{"PROBE_FAIL", "SDL_CreateWindow:1"}},
         "Window creation error: " + injected,
         {"SDL_CreateWindow", "SDL_Quit"},
         0},
        {"no renderer",
         {{"PROBE_FAIL", "SDL_CreateRenderer:1"}},
         "Renderer creation error: " + injected,
         {"SDL_CreateRenderer", "SDL_DestroyWindow", "SDL_Quit"},
         0},
        {"no frame texture",
         {{"PROBE_FAIL", "SDL_CreateTexture:1"}},
         "Texture creation error: " + injected,
         {"SDL_CreateTexture", "SDL_DestroyRenderer", "SDL_DestroyWindow", "SDL_Quit"},
         0},
        {"lock fails on the first frame",
         {{"PROBE_FAIL", "SDL_LockTexture:1"}},
         "LockTexture error: " + injected,
         {"SDL_LockTexture", "SDL_DestroyTexture", "SDL_DestroyRenderer", "SDL_DestroyWindow", "SDL_Quit"},
         0},
        {"lock fails on a later frame",
         {{"PROBE_FAIL", "SDL_LockTexture:5"}},
         "LockTexture error: " + injected,
         {"SDL_LockTexture", "SDL_DestroyTexture", "SDL_DestroyRenderer", "SDL_DestroyWindow", "SDL_Quit"},
         4},
        {"lock fails in the frame that read the quit",
         {{"PROBE_FAIL", "SDL_LockTexture:2"}, {"PROBE_PUSH", "2:quit"}},
         "LockTexture error: " + injected,
         {"SDL_LockTexture", "SDL_DestroyTexture", "SDL_DestroyRenderer", "SDL_DestroyWindow", "SDL_Quit"},
         1},
    };
    for (const FailureCase &c : cases) {
        const AppRun r = runApp(c.env);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.name << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": one line only: " << r.err;
        ASSERT_GE(r.calls.size(), c.tail.size()) << c.name;
        EXPECT_EQ(Calls(r.calls.end() - long(c.tail.size()), r.calls.end()), c.tail) << c.name;
        EXPECT_EQ(r.count("SDL_RenderPresent"), c.frames) << c.name;
        EXPECT_EQ(r.count("SDL_UnlockTexture"), c.frames) << c.name << ": nothing of the failed frame is painted";
    }
}

// ---------------------------------------------------------------------------
// What a person sees

struct Shot {
    std::vector<uint32_t> frame;  // 320 x 240 as painted, top row first
    std::vector<uint32_t> window; // 1280 x 960 as presented, XRGB
};

Shot firstFrame(const Overlay &overlay, std::string *err = nullptr, int *status = nullptr, Env env = {})
{
    env.insert({{"PROBE_PUSH", "1:quit"}, {"PROBE_DUMP", "."}, {"PROBE_TICKS", "0"}});
    AppRun r = start(env, overlay);
    r = finish(r);
    if (err)
        *err = r.err;
    if (status)
        *status = r.status;
    Shot shot;
    shot.frame = app::frame(r, 1);
    shot.window = app::window(r, 1);
    return shot;
}

void expectWindow(const Shot &shot, const bmp::Picture &written, const bmp::Picture &read, const std::string &name)
{
    ASSERT_EQ(shot.frame.size(), 320u * 240u) << name;
    ASSERT_EQ(shot.window.size(), 1280u * 960u) << name;
    EXPECT_EQ(app::wrongPixels(shot.frame, shot.window, &written, &read), 0u) << name;
}

// The picture with the colours SDL reads from the file; which pixels are pure
// black is decided by what was written.
bmp::Picture asSdlReadsIt(const std::vector<uint8_t> &bytes)
{
    return app::picture(SDL_LoadBMP_IO(SDL_IOFromConstMem(bytes.data(), bytes.size()), true));
}

// No picture, or no texture for it: one line, and the frame alone.
TEST(Window, WithoutAnOverlayItIsTheFrameInSharpBlocks)
{
    const struct {
        const char *name;
        Overlay overlay;
        Env env;
        std::string says; // where it matters
    } cases[] = {
        {"no picture", {Overlay::Missing, {}}, {}, ""},
        {"no texture for the picture",
         {},
         {{"PROBE_FAIL", "SDL_CreateTextureFromSurface:1"}},
         "Overlay load error: probe: injected failure\n"},
        {"a picture refused without a reason",
         {},
         {{"PROBE_FAIL", "SDL_LoadBMP:1"}, {"PROBE_FAIL_SAYS", ""}},
         "Overlay load error: the picture could not be read, and SDL gave no reason\n"},
    };
    for (const auto &c : cases) {
        std::string err;
        int status;
        const Shot shot = firstFrame(c.overlay, &err, &status, c.env);
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(err.rfind("Overlay load error: ", 0), 0u) << c.name << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        if (!c.says.empty()) {
            EXPECT_EQ(err, c.says) << c.name;
        }
        expectWindow(shot, {}, {}, c.name);
        // The frame itself: the road's bottom row and the black sky.
        EXPECT_EQ(shot.frame[frames::index(0, 0)], 0xFF808064u) << c.name;
        EXPECT_EQ(shot.frame[0], 0xFF000000u) << c.name;
    }
}

TEST(Window, TheShippedOverlayLetsTheFrameThroughItsBlack)
{
    const std::string bytes = slurp(SHIPPED_OVERLAY);
    const bmp::Picture pic = asSdlReadsIt(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(pic.width, 320);
    std::string err;
    expectWindow(firstFrame({}, &err), pic, pic, "shipped overlay");
    EXPECT_EQ(err, "");
}

TEST(Window, OverlayColorKeyInEveryPixelLayout)
{
    const uint32_t black = 0xFF000000, white = 0xFFFFFFFF, red = 0xFFFF0000, blue = 0xFF0000FF, nearBlack = 0xFF080808;
    const std::vector<uint32_t> five = {black, white, red, nearBlack, blue};
    using L = bmp::Layout;
    struct Case {
        const char *name;
        bmp::Picture pic;
        L layout;
        bmp::Options options;
    } cases[] = {
        {"8-bit, black at index 5", bmp::blocks(80, 60, 1, five), L::Indexed8, {false, 5, {}}},
        {"8-bit, black at index 0", bmp::blocks(80, 60, 1, five), L::Indexed8, {false, 0, {}}},
        {"8-bit, no black at all", bmp::blocks(80, 60, 1, {white, nearBlack, red}), L::Indexed8, {}},
        {"8-bit, black twice in the palette", bmp::blocks(80, 60, 1, five), L::Indexed8, {false, 2, {black, black}}},
        {"4-bit, black at index 2", bmp::blocks(160, 120, 1, five), L::Indexed4, {false, 2, {}}},
        {"1-bit, black at index 1", bmp::blocks(320, 240, 1, {white, black}), L::Indexed1, {}},
        {"1-bit, black at index 0", bmp::blocks(320, 240, 1, {black, white}), L::Indexed1, {}},
        {"16-bit 5-6-5", bmp::blocks(80, 60, 1, five), L::Rgb565, {}},
        {"16-bit 5-5-5", bmp::blocks(80, 60, 1, five), L::Rgb555, {}},
        {"24-bit, window-sized", bmp::blocks(1280, 960, 1, five), L::Rgb24, {}},
        {"24-bit, rows top down", bmp::blocks(80, 60, 1, five), L::Rgb24, {true, -1, {}}},
        {"32-bit", bmp::blocks(80, 60, 1, five), L::Xrgb32, {}},
        {"32-bit with alpha", bmp::blocks(80, 60, 1, five), L::Argb32, {}},
        {"1 x 1, opaque", bmp::blocks(1, 1, 1, {red}), L::Rgb24, {}},
        {"1 x 1, black", bmp::blocks(1, 1, 1, {black}), L::Rgb24, {}},
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> bytes = bmp::encode(c.pic, c.layout, c.options);
        ASSERT_FALSE(bytes.empty()) << c.name;
        std::string err;
        expectWindow(firstFrame({Overlay::Bytes, bytes}, &err), c.pic, asSdlReadsIt(bytes), c.name);
        EXPECT_EQ(err, "") << c.name;
    }
}

// Run-length coded overlays, which SDL's reader got wrong before the project's
// mend: what the window shows is what the tests' own decoder reads.
TEST(Window, RunLengthOverlaysShowAsCoded)
{
    const std::vector<uint32_t> palette = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                           0x00FFFF, 0xFF00FF, 0x808080, 0x800000, 0x008000, 0x000080,
                                           0x808000, 0x008080, 0x800080, 0xC0C0C0};
    for (int bits : {4, 8}) {
        const int w = bits == 4 ? 40 : 32, h = bits == 4 ? 30 : 24; // whole fractions of the window
        const std::vector<uint8_t> body = rle::everyKindOfCode(w, h, bits);
        const rle::Decoded decoded = rle::decode(w, h, bits, body);
        ASSERT_TRUE(decoded.readable);
        bmp::Picture pic;
        pic.width = w;
        pic.height = h;
        for (int i : decoded.index)
            pic.argb.push_back(0xFF000000u | palette[size_t(i)]);
        std::string err;
        expectWindow(firstFrame({Overlay::Bytes, bmp::encodeRunLength(w, h, bits, palette, body)}, &err), pic, pic,
                     std::to_string(bits) + "-bit run-length");
        EXPECT_EQ(err, "");
    }
}

// BMP variants that SDL's reader refused or misread before the project's mend:
// what the window shows is what a good viewer shows (tests/support/bmp_variants.h), or,
// for a picture the reader does not read, the frame alone after its reason.
TEST(Window, BmpVariantsShowAsAGoodViewerShowsThem)
{
    const int w = 40, h = 30; // a whole fraction of the window
    const variants::Variant cases[] = {
        variants::masked("16-bit, 6-5-5", variants::masks(16, {0xFC00, 0x03E0, 0x001F}), true, w, h),
        variants::masked("32-bit, 11-11-10", variants::masks(32, {0xFFE00000, 0x1FFC00, 0x3FF}), true, w, h),
        variants::masked("32-bit, 10-10-10", variants::masks(32, {0x3FF00000, 0xFFC00, 0x3FF}), true, w, h),
        variants::wide("64-bit, alpha 0 everywhere: opaque", variants::plain(64), true, w, h),
        variants::refused("a JPEG picture inside",
                          variants::file(variants::coded(variants::plain(0), variants::jpeg), w, h,
                                         {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}),
                          "BMP images holding a JPEG picture are not supported", true),
        variants::refused("cut short in the pixels",
                          variants::cut(variants::masked("", variants::plain(24), false, w, h).file, 14 + 40 + 120 * 9),
                          "BMP file cut short in its pixels", true),
    };
    for (const variants::Variant &c : cases) {
        std::string err;
        const Shot shot = firstFrame({Overlay::Bytes, c.file}, &err);
        expectWindow(shot, c.shows, c.shows, c.name);
        EXPECT_EQ(err, c.says.empty() ? "" : "Overlay load error: " + c.says + "\n") << c.name;
    }
}

// ---------------------------------------------------------------------------
// A real X window on a virtual X server: the picture on the screen, and the
// close button's request ending the program normally.

#ifdef XWIN_BIN
class XServer {
public:
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 3);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x960x24", "-nolisten", "tcp",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number and a newline once it accepts connections.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~XServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string &display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

std::vector<uint32_t> readPpm(const std::string &path, int &w, int &h)
{
    const std::string s = slurp(path);
    std::istringstream in(s);
    std::string magic;
    int max;
    in >> magic >> w >> h >> max;
    in.get();
    std::vector<uint32_t> out;
    for (size_t i = size_t(in.tellg()); i + 2 < s.size(); i += 3)
        out.push_back(uint32_t(uint8_t(s[i])) << 16 | uint32_t(uint8_t(s[i + 1])) << 8 | uint8_t(s[i + 2]));
    return out;
}

// The program in a window of a virtual X server, the screen taken once the first
// present has reached it, and the window closed by its close button's request.
struct XShot {
    Shot shot;
    AppRun run;
    int w = 0, h = 0;
};

XShot inXWindow(const XServer &x, const Overlay &overlay = {}, Env env = {})
{
    const std::string xwin = std::string("DISPLAY=") + x.display() + " " + XWIN_BIN;
    XShot out;
    // Constant ticks make every frame the same, so the screen can be compared with frame 1.
    env.insert({{"DISPLAY", x.display()},
                {"SDL_VIDEO_DRIVER", "x11"},
                {"PROBE_TICKS", "0"},
                {"PROBE_DUMP", "."},
                {"PROBE_DUMP_EVERY", "1000000000"}});
    AppRun r = start(env, overlay);
    EXPECT_EQ(std::system((xwin + " wait Quorvane 30").c_str()), 0);
    // Mapped is not yet drawn: wait until the first present has reached the screen
    // (the road's bottom row is never black).
    const std::string shotPath = r.dir + "/screen.ppm";
    for (int tries = 0; tries < 100; ++tries) {
        if (std::system((xwin + " shot Quorvane " + shotPath).c_str()) != 0)
            break;
        out.shot.window = readPpm(shotPath, out.w, out.h);
        if (out.shot.window.size() == 1280u * 960u && out.shot.window[959 * 1280 + 640] != 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(std::system((xwin + " close Quorvane").c_str()), 0);
    out.run = finish(r);
    out.shot.frame = app::frame(out.run, 1);
    return out;
}

TEST(X11Window, ShowsTheFrameUnderTheOverlayAndClosesLikeAPerson)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    XServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const XShot s = inXWindow(x);
    const AppRun &r = s.run;
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.calls.size(), 4u);
    EXPECT_EQ(r.count("quit event"), 1u);
    EXPECT_EQ(Calls(r.calls.end() - 3, r.calls.end()), normalEnd);

    ASSERT_EQ(s.w, 1280);
    ASSERT_EQ(s.h, 960);
    const std::string bytes = slurp(SHIPPED_OVERLAY);
    const bmp::Picture pic = asSdlReadsIt(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    expectWindow(s.shot, pic, pic, "X window");
}

// A 5-6-5 overlay on the screen, in colours that 5-6-5 holds exactly, white
// among them: each is shown as written, under the software renderer and the
// OpenGL one. (SDL's own conversion from its RGB565 showed white as fffeff.)
TEST(X11Window, AFiveSixFiveOverlayShowsItsWhiteAsWhiteUnderEitherRenderer)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    XServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const uint32_t black = 0xFF000000, white = 0xFFFFFFFF, red = 0xFFFF0000, blue = 0xFF0000FF, nearBlack = 0xFF080808;
    const bmp::Picture pic = bmp::blocks(80, 60, 1, {white, black, red, nearBlack, blue});
    const Overlay overlay{Overlay::Bytes, bmp::encode(pic, bmp::Layout::Rgb565)};
    for (const char *renderer : {"software", "opengl"}) {
        SCOPED_TRACE(renderer);
        const XShot s = inXWindow(x, overlay, {{"SDL_RENDER_DRIVER", renderer}});
        EXPECT_EQ(s.run.status, 0) << s.run.err;
        EXPECT_EQ(s.run.err, "");
        ASSERT_EQ(s.w, 1280);
        ASSERT_EQ(s.h, 960);
        EXPECT_EQ(s.shot.window[0] & 0xFFFFFF, 0xFFFFFFu) << "the top left pixel is white";
        expectWindow(s.shot, pic, pic, std::string("5-6-5 overlay, ") + renderer);
    }
}
#endif

} // namespace

// ---------------------------------------------------------------------------
// The shipped, optimised binary paints exactly what the painters paint in a test
// process, frame after frame, with the tick advancing inside frames (one
// millisecond every seven reads) so stripes change mid-frame and the cube turns.

#include "cube.h"
#include "draw.h"
#include "main.h"
#include "road.h"
#include "ticks.h"

namespace {

TEST(ShippedBinary, PaintsTheSameFramesAsThePainters)
{
    const int count = 4;
    AppRun r = start({{"PROBE_TICKS", "3600000/7"}, {"PROBE_FRAMES", std::to_string(count)}, {"PROBE_DUMP", "."}});
    r = finish(r);
    ASSERT_EQ(r.status, 0) << r.err;

    const frames::KeptPainterState kept;
    ticks::script([](uint64_t n) { return 3600000 + n / 7; });
    std::vector<uint32_t> frame(320 * 240);
    pixels = frame.data();
    for (int f = 1; f <= count; ++f) {
        paintFrame();
        EXPECT_TRUE(app::frame(r, f) == frame) << "frame " << f;
    }
}

// A renderer may hand out rows padded beyond 320 words. The probe stands in for
// one, handing the program its own memory at the given pitch with a stray pattern
// in every byte, and copying the rows into SDL's texture on unlock: every frame,
// as SDL receives it and as the window shows it under the overlay, is the
// painters' frame for the same ticks, and nothing lands in a row's padding or
// around the rows (the probe says so on stderr if it does).
TEST(ShippedBinary, PaintsTheSameFramesWhateverThePitchTheLockGives)
{
    const int count = 4;
    const std::string bytes = slurp(SHIPPED_OVERLAY);
    const bmp::Picture pic = asSdlReadsIt(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const frames::KeptPainterState kept;
    for (const char *pitch : {"1284", "1536", "2560"}) {
        AppRun r = start({{"PROBE_PITCH", pitch},
                          {"PROBE_TICKS", "3600000/7"},
                          {"PROBE_FRAMES", std::to_string(count)},
                          {"PROBE_DUMP", "."}});
        r = finish(r);
        ASSERT_EQ(r.status, 0) << pitch << ": " << r.err;
        EXPECT_EQ(r.err, "") << pitch;

        std::memcpy(cubeVerts, frames::modelCube, sizeof cubeVerts);
        ticks::script([](uint64_t n) { return 3600000 + n / 7; });
        std::vector<uint32_t> frame(320 * 240);
        pixels = frame.data();
        for (int f = 1; f <= count; ++f) {
            paintFrame();
            EXPECT_TRUE(app::frame(r, f) == frame) << "pitch " << pitch << ", frame " << f;
            expectWindow({frame, app::window(r, f)}, pic, pic, std::string("pitch ") + pitch);
        }
    }
}

} // namespace
