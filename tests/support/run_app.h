// Runs the real program in a scratch folder of its own (scratch.h), headless on
// SDL's offscreen video driver and software renderer, with a probe preloaded (see
// probe.c), and collects how it ended.
#pragma once

#include <SDL3/SDL.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bmp.h"
#include "scratch.h"

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_SANITIZERS 1
#endif
#endif

namespace app {

using Env = std::map<std::string, std::string>;

// How many times `what` stands in `text` (a call in the probe's log, say).
inline size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

inline std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Run {
    std::string dir; // the working folder: data/, the probe's files, stderr.txt
    // Shared by the copies of a run: the folder goes with the last of them, and
    // stays, named, if a check failed while it was there (dumped windows run to
    // megabytes, so a passing run's must go).
    std::shared_ptr<scratch::Folder> folder;
    pid_t pid = -1;  // while it runs
    int status = -1; // the exit status, or 128 + the signal
    bool hung = false;
    std::string err; // everything written to stderr and stdout
    std::string file(const std::string &name) const { return slurp(dir + "/" + name); }
};

// Starts the program in a fresh folder. `prepare` fills the folder first;
// `prefix` goes before the program on the command line (valgrind and its options).
inline Run start(Env env, const std::function<void(const std::string &dir)> &prepare = {},
                 const std::vector<std::string> &prefix = {}, const char *probe = PROBE_LIB)
{
    Run r;
    r.folder = std::make_shared<scratch::Folder>("app");
    r.dir = r.folder->path();
    if (r.dir.empty())
        return r; // the failure says why; finish() finds nothing started
    if (prepare)
        prepare(r.dir);
    env.emplace("SDL_VIDEO_DRIVER", "offscreen");
    env.emplace("SDL_RENDER_DRIVER", "software");
    env["LD_PRELOAD"] = probe;

    std::vector<std::string> argv = prefix;
    argv.push_back(QUORVANE_BIN);
    r.pid = fork();
    if (r.pid == 0) {
        if (chdir(r.dir.c_str()) != 0)
            _exit(126);
        for (const auto &[k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        const int out = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 2);
        dup2(out, 1);
        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return r;
}

// Waits for the program to end; past `seconds` it is killed and marked hung.
inline Run finish(Run r, int seconds = 300)
{
    if (r.pid <= 0)
        return r;
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status;
        if (waitpid(r.pid, &status, WNOHANG) == r.pid) {
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            r.err = r.file("stderr.txt");
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(r.pid, SIGKILL);
    waitpid(r.pid, nullptr, 0);
    r.hung = true;
    r.err = r.file("stderr.txt");
    return r;
}

inline Run run(Env env, const std::function<void(const std::string &dir)> &prepare = {},
               const std::vector<std::string> &prefix = {}, int seconds = 300, const char *probe = PROBE_LIB)
{
    return finish(start(std::move(env), prepare, prefix, probe), seconds);
}

// The dumped frame f as painted: 320 x 240 words, top row first, each stored
// little-endian.
inline std::vector<uint32_t> frame(const Run &r, int f)
{
    const std::string raw = r.file("frame-" + std::to_string(f) + ".raw");
    std::vector<uint32_t> words(raw.size() / 4);
    std::memcpy(words.data(), raw.data(), words.size() * 4);
    for (uint32_t &w : words)
        w = SDL_Swap32LE(w);
    return words;
}

// A loaded surface's pixels as ARGB8888 words, top row first; frees the surface.
// Empty if nothing was loaded.
inline std::vector<uint32_t> pixelsOf(SDL_Surface *loaded, int *w = nullptr, int *h = nullptr)
{
    std::vector<uint32_t> out;
    if (!loaded)
        return out;
    SDL_Surface *s = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < s->h; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(static_cast<const uint8_t *>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    if (w)
        *w = s->w;
    if (h)
        *h = s->h;
    SDL_DestroySurface(s);
    SDL_DestroySurface(loaded);
    return out;
}

// A picture as SDL reads it (16-bit colours widen SDL's way); empty if unreadable.
inline bmp::Picture picture(SDL_Surface *loaded)
{
    bmp::Picture pic;
    pic.argb = pixelsOf(loaded, &pic.width, &pic.height);
    return pic;
}

// How many window pixels differ from what a person should see: the overlay's
// colour where what was written is not pure black, else the frame's pixel under
// it in a sharp 4 x 4 block. Without an overlay, the frame alone.
inline size_t wrongPixels(const std::vector<uint32_t> &frame, const std::vector<uint32_t> &window,
                          const bmp::Picture *written = nullptr, const bmp::Picture *read = nullptr)
{
    if (frame.size() != 320u * 240u || window.size() != 1280u * 960u)
        return 1280u * 960u;
    size_t wrong = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 1280; ++x) {
            uint32_t want = frame[size_t(y / 4 * 320 + x / 4)] & 0xFFFFFF;
            if (written && written->width > 0) {
                const int ox = x * written->width / 1280, oy = y * written->height / 960;
                if ((written->at(ox, oy) & 0xFFFFFF) != 0)
                    want = read->at(ox, oy) & 0xFFFFFF;
            }
            wrong += (window[size_t(y * 1280 + x)] & 0xFFFFFF) != want;
        }
    return wrong;
}

// The dumped window of frame f as presented, top row first.
inline std::vector<uint32_t> window(const Run &r, int f, int *w = nullptr, int *h = nullptr)
{
    return pixelsOf(SDL_LoadBMP((r.dir + "/window-" + std::to_string(f) + ".bmp").c_str()), w, h);
}

} // namespace app
