// The program's entry and frame loop, whole, under SDL's offscreen driver, asked
// to quit from another thread the way a window manager's close arrives: as an
// SDL_EVENT_QUIT in the queue. Needs nothing preloaded, so it runs the same on
// every platform, under an emulator too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

namespace {

std::vector<std::string> logged;

void keepLog(void *, int, SDL_LogPriority, const char *message) { logged.emplace_back(message); }

// Whether the frame loop drains the queue within the time allowed; an emulated
// processor paints a frame in well under a second.
bool drained(std::atomic<bool> &over)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (SDL_HasEvent(SDL_EVENT_USER)) {
        if (over || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(Headless, PaintsFramesUntilAQuitEventArrives)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetLogOutputFunction(keepLog, nullptr);

    // The loop empties the queue at the top of every frame, so each user event
    // seen gone marks the start of another frame; the quit comes after a few.
    constexpr int frames = 5;
    std::atomic<bool> over{false};
    std::atomic<int> seen{0};
    std::thread closer([&] {
        // SDL_WasInit reports a subsystem as soon as its start begins, and until
        // the queue is open a push fails: pushes are repeated until one goes in.
        auto push = [&](SDL_EventType type) {
            SDL_Event event{};
            event.type = type;
            while (!over && !SDL_PushEvent(&event))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        while (!over && SDL_WasInit(SDL_INIT_VIDEO) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (!over && seen < frames) {
            push(SDL_EVENT_USER);
            if (!drained(over))
                break;
            ++seen;
        }
        // Once is enough for the loop; again every two seconds only guards
        // against one lost to a queue still being set up.
        for (int waited = 0; !over; ++waited) {
            if (waited % 200 == 0)
                push(SDL_EVENT_QUIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    char name[] = "quorvane";
    char *argv[] = {name, nullptr};
    const int status = SDL_main(1, argv);
    over = true;
    closer.join();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen, frames) << "the frame loop stopped draining events";
    // A clean run says nothing: no set-up error and no missing overlay.
    for (const std::string &line : logged)
        ADD_FAILURE() << "logged: " << line;
}

} // namespace
