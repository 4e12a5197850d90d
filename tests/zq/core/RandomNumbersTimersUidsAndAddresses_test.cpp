// The library's random source, clock and wait, UIDs and address handles.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>
#include <vector>

#include "game/GameRun.h"
#include "support/PushedInput.h"
#include "support/ScriptSwap.h"
#include "support/WindowChoice.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"

namespace {

using namespace ksl;

// Each test runs its body inside a game started by the gametest helpers, calls the library
// functions and reads their effect back through results and globals. Registered scripts, the next
// uid and the two address caches are globals that the tests write directly, so a value must be set
// before the call that reads it. Draws takes a run of numbers and advances the generator with each
// one, which makes two runs comparable only after setting the same seed again. The clock tests
// compare the library's timer with a steady clock and use a second thread to press a key during a
// wait.
std::vector<double> Draws(CInstance* self, int n) {
    std::vector<double> values;
    for (int i = 0; i < n; ++i) values.push_back(zq_random(self, self).Real());
    return values;
}

// The engine's generator by default, the game's generator scripts once
// registered (the engine's generator is then left alone).
TEST(ZqRandom, SeedsGeneratorsAndFreshSeeds) {
    gametest::InGame("", [](CInstance* self) {
        zq_randomSetSeed(self, self, 12345);
        std::vector<double> first = Draws(self, 8);
        // Without this second seeding the next eight draws would continue the sequence and differ
        // from the first eight.
        zq_randomSetSeed(self, self, 12345);
        EXPECT_EQ(Draws(self, 8), first);
        for (double v : first) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 1);
        }

        // Being static, it can be written by the seed script below, a lambda that captures
        // nothing.
        static double seeded;
        zqtest::ScriptSwap next([](CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
            ScriptValue_SetReal(result, 7);
            return result;
        });
        zqtest::ScriptSwap seed([](CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
            // A call without arguments leaves -1, which neither 99 nor a fresh seed can equal.
            seeded = argc > 0 ? args[0]->real : -1;
            return result;
        });
        // Puts the engine's generator back at the start of its sequence before the scripts take
        // over, so its next number is first[0]. The last draw below relies on this.
        zq_randomSetSeed(self, self, 12345);
        SetGlobal(kslVar_g_zq_random_next, next.index);
        SetGlobal(kslVar_g_zq_random_set_seed, seed.index);
        EXPECT_EQ(zq_random(self, self).Real(), 7);
        zq_randomSetSeed(self, self, 99);
        EXPECT_EQ(seeded, 99);
        // Only the generator script goes; the seed script stays registered, since the loop below
        // reads the fresh seeds through it.
        SetGlobal(kslVar_g_zq_random_next, -1);  // -1 registers nothing
        EXPECT_EQ(zq_random(self, self).Real(), first[0]) << "the engine's generator was not advanced nor reseeded";

        // Fresh seeds lie from 1 to 2147483646.
        for (int i = 0; i < 50; ++i) {
            // Reset on each round, so a zq_randomize that did not reach the script would fail the
            // lower bound instead of passing on the previous seed.
            seeded = -1;
            zq_randomize(self, self);
            EXPECT_GE(seeded, 1);
            EXPECT_LE(seeded, 2147483646);
            // The cast drops any fraction, so only whole seeds compare equal.
            EXPECT_EQ(seeded, double(int64_t(seeded)));
        }
        SetGlobal(kslVar_g_zq_random_next, Value());
        SetGlobal(kslVar_g_zq_random_set_seed, Value());
    });
}

TEST(ZqUidsAndAddresses, UidsWrapAndTheCachesRoundTrip) {
    gametest::InGame("", [](CInstance* self) {
        SetGlobal(kslVar_g_zq_uid_next, 1);
        EXPECT_EQ(zq_uid_create(self, self), 1);
        EXPECT_EQ(zq_uid_create(self, self), 2);
        EXPECT_EQ(zq_uid_create(self, self), 3);
        // The largest signed 32-bit value is itself handed out; the uid after it is 1, not 0 or a
        // negative number.
        SetGlobal(kslVar_g_zq_uid_next, 2147483647);
        EXPECT_EQ(zq_uid_create(self, self), 2147483647);
        EXPECT_EQ(zq_uid_create(self, self), 1);

        EXPECT_EQ(zq_type_url_toInt(self, self, "123").Real(), 123);
        EXPECT_EQ(zq_type_url_toInt(self, self, "123").Real(), 123);
        // The fraction is dropped, but "123.7" is a key of its own. With the repeated "123" stored
        // once, that makes the two entries counted below.
        EXPECT_EQ(zq_type_url_toInt(self, self, "123.7").Real(), 123);
        EXPECT_STREQ(zq_type_url_fromInt(self, self, 123).Text(), "123");
        EXPECT_STREQ(zq_type_url_fromInt(self, self, 123).Text(), "123");
        // Each direction fills only its own cache.
        Value u2i = Global(kslVar_g_zq_type_url_u2i), i2u = Global(kslVar_g_zq_type_url_i2u);
        EXPECT_EQ(gametest::Builtin("ds_map_size", u2i).Real(), 2);
        EXPECT_EQ(gametest::Builtin("ds_map_size", i2u).Real(), 1);
        // A cached pair is answered from the cache.
        Call(kslFunc_ds_map_set, self, self, u2i, "host", 9);
        // "host" holds no number, so 9 can only come from the entry just planted.
        EXPECT_EQ(zq_type_url_toInt(self, self, "host").Real(), 9);
    });
}

// The wait covers the time asked; the library clock moves only by the
// overshoot.
TEST(ZqClock, SleepWaitsAndHidesItsTime) {
    gametest::InGame("", [](CInstance* self) {
        using Clock = std::chrono::steady_clock;
        double before = zq_getTimer(self, self);
        Clock::time_point start = Clock::now();
        zq_sleep(self, self, 50);
        double waited = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        double moved = zq_getTimer(self, self) - before;
        EXPECT_GE(waited, 50);
        EXPECT_GE(moved, 0);
        // If the wait really took 53 ms, the library clock may move by about 3; the extra 1 allows
        // for rounding.
        EXPECT_LE(moved, waited - 50 + 1) << "whole milliseconds";
        EXPECT_EQ(GlobalReal(kslVar_g_zq_timeOffset), 50);
    });
}

// A key pressed while the library waits is taken from the window during
// the wait, and the game sees it in its next step.
TEST(ZqClock, TheWaitPumpsTheWindow) {
    ChecksTheWindow();
    bool pumped = false;
    // Stays -1 if the step callback does not run, which tells that apart from a key read as up.
    double seen = -1;
    gametest::Run run = gametest::RunGame(
        "{\"frames\": 1}",
        [&] {
            pushed::StartInput();
            Uint32 window = pushed::WindowId();
            std::thread press([window] {
                // The press falls about 50 ms into a wait of 200, while zq_sleep is still running.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.windowID = window;
                e.key.state = SDL_PRESSED;
                e.key.keysym.scancode = SDL_SCANCODE_K;
                e.key.keysym.sym = SDLK_k;
                SDL_PushEvent(&e);
            });
            CInstance* self = gametest::System();
            zq_sleep(self, self, 200);
            // Joined before the queue is examined, so the push has surely happened; destroying a
            // thread that is still joinable would end the program.
            press.join();
            // With no buffer, SDL only counts the matching events and leaves them queued; 0 means
            // the wait already took the key.
            pumped = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) == 0;
        },
        [&](const sim::SimStep&) { seen = gametest::Builtin("keyboard_check", 'K').Real(); }, {.window = true});
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(pumped) << "the key waited in the queue";
    EXPECT_EQ(seen, 1);
}

}  // namespace
