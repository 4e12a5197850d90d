// The input library's example room in a window (under the tests' display):
// four dogs driven by their players' keys and pad, the record button, and
// what the room shows.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Graphics/Graphics_Surface.h"
#include "Object/Object_Class.h"
#include "Room/Room_Main.h"
#include "game/SurfacePixels.h"
#include "game/input/keyweave/WindowRun.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"
#include "support/WindowChoice.h"

namespace {

using gametest::Builtin;
using keyweavetest::Click;
using namespace ksl;

struct Spot {
    double x, y;
};

// The nth instance of an object in the room's order.
CInstance* Nth(int32_t object, size_t n) {
    std::vector<CInstance*> all = gametest::All(object);
    return n < all.size() ? all[n] : nullptr;
}

void PushKey(SDL_Scancode scancode, SDL_Keycode sym, bool down) { pushed::Key(scancode, sym, down); }

// Managers numbered after the start-up room's two; dogs moved by keys, a
// diagonal, opposing keys and a third of a stick; a recording replayed
// from the dogs' starts; a key held during the playback ends it.
TEST(KeyweaveExampleRoom, DogsManagersAndRecordings) {
    ChecksTheWindow();
    int pad = -1;
    SDL_Joystick* stick = nullptr;
    std::vector<Spot> dogs[4];  // after each step
    std::vector<std::string> caption;
    std::vector<std::string> modes;  // every manager's replayMode, joined
    std::vector<double> slots;
    gametest::Pixels screen;
    keyweavetest::Script at;
    at.emplace(1, [&] {
        for (int32_t object : {obj::InputForPlayer1, obj::InputForPlayer2, obj::InputForPlayer3,
                               obj::InputForPlayer4}) {
            for (int n = 0; CInstance* m = Nth(object, n); ++n) slots.push_back(Real(m, kslVar_playerSlot));
        }
        screen = gametest::ReadSurface(g_ApplicationSurface);
        PushKey(SDL_SCANCODE_D, SDLK_d, true);  // right, for players 1 and 3
    });
    at.emplace(5, [] { PushKey(SDL_SCANCODE_W, SDLK_w, true); });  // and up
    at.emplace(9, [] {
        PushKey(SDL_SCANCODE_W, SDLK_w, false);
        PushKey(SDL_SCANCODE_A, SDLK_a, true);  // left and right together
    });
    at.emplace(13, [&] {
        PushKey(SDL_SCANCODE_A, SDLK_a, false);
        PushKey(SDL_SCANCODE_D, SDLK_d, false);
        CInstance* p1 = Nth(obj::InputForPlayer1, 0);
        keyweave_search_for_gamepads(p1, p1);
        stick = keyweavetest::PadHandle(pad);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767 / 3);
    });
    at.emplace(18, [&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0); });
    // Record (taken in step 22), D and the up arrow held, stop (36), replay
    // (39), then player 2's left arrow during the playback (50).
    at.emplace(20, [] { Click(304, 32, true); });
    at.emplace(21, [] { Click(304, 32, false); });
    at.emplace(22, [] {
        PushKey(SDL_SCANCODE_D, SDLK_d, true);
        PushKey(SDL_SCANCODE_UP, SDLK_UP, true);
    });
    at.emplace(28, [] { PushKey(SDL_SCANCODE_UP, SDLK_UP, false); });
    at.emplace(32, [] { PushKey(SDL_SCANCODE_D, SDLK_d, false); });
    at.emplace(34, [] { Click(304, 32, true); });
    at.emplace(35, [] { Click(304, 32, false); });
    at.emplace(37, [] { Click(304, 32, true); });
    at.emplace(38, [] { Click(304, 32, false); });
    at.emplace(49, [] { PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT, true); });
    at.emplace(51, [] { PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT, false); });
    for (int step = 1; step < 55; ++step) {
        at.emplace(step, [&] {
            for (int d = 0; d < 4; ++d) {
                CInstance* dog = Nth(obj::ExampleDog, d);
                dogs[d].push_back({dog->x, dog->y});
            }
            caption.push_back(Of(obj::StartStopRecording, kslVar_text).Text());
            std::string all;
            for (CInstance* m = RunningRoom->instances.head; m; m = m->next) {
                if (!m->destroyed && m->object && m->object->HasAncestor(obj::InputManager)) {
                    all += Get(m, kslVar_replayMode).Text() + std::string(" ");
                }
            }
            modes.push_back(all);
        });
    }

    gametest::Run run =
        keyweavetest::RunWindowed("{\"room\": \"rInitInputManager\", \"frames\": 55}", at, [&] {
            pushed::StartInput();
            pad = keyweavetest::AttachPad();
        });
    if (pad >= 0) SDL_JoystickDetachVirtual(pad);
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(dogs[0].size(), 54u);
    auto dog = [&](int d, int step) { return dogs[d][step - 1]; };

    // From the game's start the example's managers are players 3 to 6.
    EXPECT_EQ(slots, (std::vector<double>{1, 3, 2, 4, 5, 6}));
    // D: dogs 1 and 3 (players 1 and 3, both on InputForPlayer1's keys)
    // move 3 pixels a step; dogs 2 and 4 stay where they were placed.
    EXPECT_EQ(dog(0, 1).x, 96);
    for (int step = 2; step <= 5; ++step) {
        EXPECT_DOUBLE_EQ(dog(0, step).x - dog(0, step - 1).x, 3) << step;
        EXPECT_DOUBLE_EQ(dog(2, step).x - dog(2, step - 1).x, 3) << step;
        EXPECT_EQ(dog(1, step).x, 224);
        EXPECT_EQ(dog(3, step).x, 512);
    }
    // D and W: up and right at 3 root 2 (3 pixels along each axis).
    for (int step = 6; step <= 9; ++step) {
        EXPECT_NEAR(dog(0, step).x - dog(0, step - 1).x, 3, 1e-4) << step;
        EXPECT_NEAR(dog(0, step).y - dog(0, step - 1).y, -3, 1e-4) << step;
    }
    // A and D together: standing.
    for (int step = 11; step <= 13; ++step) EXPECT_EQ(dog(0, step).x, dog(0, step - 1).x) << step;
    // A third of the stick: 1 pixel a step.
    for (int step = 16; step <= 18; ++step) EXPECT_NEAR(dog(0, step).x - dog(0, step - 1).x, 1, 0.01) << step;

    // Recorded from the start (step 22) and replayed from the start (39):
    // each dog takes the same path, step for step.
    EXPECT_EQ(caption[22 - 1], "stop recording");
    EXPECT_EQ(dog(0, 22).x, 96);
    EXPECT_EQ(caption[36 - 1], "replay");
    EXPECT_EQ(caption[39 - 1], "stop playback");
    for (int k = 0; k <= 10; ++k) {
        for (int d : {0, 1, 2}) {
            EXPECT_DOUBLE_EQ(dog(d, 39 + k).x, dog(d, 22 + k).x) << "dog " << d + 1 << ", step " << k;
            EXPECT_DOUBLE_EQ(dog(d, 39 + k).y, dog(d, 22 + k).y) << "dog " << d + 1 << ", step " << k;
        }
    }
    EXPECT_GT(dog(0, 32).x, 96 + 20) << "the recording moved dog 1";
    EXPECT_LT(dog(1, 32).y, 192 - 10) << "and dog 2";
    // Player 2's left arrow ends the playback of every player; the button
    // reads "record" at its next step.
    EXPECT_EQ(modes[49 - 1], "play play play play play play ");
    EXPECT_EQ(modes[50 - 1], "idle idle idle idle idle idle ");
    EXPECT_EQ(caption[49 - 1], "stop playback");
    EXPECT_EQ(caption[50 - 1], "record");

    // What the room shows: its background, each dog three times its size at
    // its place, and the white captions of the buttons.
    ASSERT_GT(screen.width, 0) << "the picture could not be read";
    const double scale = screen.width / 640.0;
    // Colours within the grain the game lays over the picture.
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    auto near = [&](uint32_t c, int r, int g, int b) {
        return std::abs(channel(c, 16) - r) <= 8 && std::abs(channel(c, 8) - g) <= 8 &&
               std::abs(channel(c, 0) - b) <= 8;
    };
    auto background = [&](uint32_t c) { return near(c, 255, 217, 66); };
    EXPECT_TRUE(background(screen.At(Int(20 * scale), Int(100 * scale)))) << "red 255, green 217, blue 66";
    auto notBackground = [&](uint32_t c) { return !background(c); };
    for (int d = 0; d < 4; ++d) {
        const double cx = std::vector<double>{96, 224, 368, 512}[d];
        gametest::Pixels around = screen;
        for (int y = 0; y < around.height; ++y) {
            for (int x = 0; x < around.width; ++x) {
                if (std::abs(x / scale - cx) > 24 * 3 + 2 || std::abs(y / scale - 192) > 24 * 3 + 2) {
                    around.p[static_cast<size_t>(y) * around.width + x] = 0xFFFFD942u;
                }
            }
        }
        std::vector<int> box = around.Box(notBackground);
        ASSERT_GE(box[0], 0) << "dog " << d + 1;
        EXPECT_GT((box[3] - box[1]) / scale, 48) << "dog " << d + 1 << " drawn larger than its sprite";
        EXPECT_NEAR((box[0] + box[2]) / 2.0 / scale, cx, 24) << "dog " << d + 1;
    }
    auto white = [&](uint32_t c) {
        return channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) > 200;
    };
    for (auto [x, y] : {std::pair{96, 320}, {240, 320}, {384, 320}, {528, 320}, {304, 32}}) {
        gametest::Pixels button = screen;
        for (int py = 0; py < button.height; ++py) {
            for (int px = 0; px < button.width; ++px) {
                if (std::abs(px / scale - x) > 50 || std::abs(py / scale - y) > 20)
                    button.p[static_cast<size_t>(py) * button.width + px] = 0;
            }
        }
        EXPECT_GE(button.Box(white)[0], 0) << "the caption at " << x << ", " << y;
    }
}

}  // namespace
