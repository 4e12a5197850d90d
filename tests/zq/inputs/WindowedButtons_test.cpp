// Named buttons bound by expressions, read across engine steps in a real
// window from SDL events: a key, the wheel and a pad.
#include <gtest/gtest.h>

#include <vector>

#include "game/input/keyweave/WindowRun.h"
#include "support/PushedInput.h"
#include "support/WindowChoice.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"
#include "zq/inputs/NamedInputQueries.h"
#include "zq/inputs/NamedInputs.h"

namespace {

using namespace ksl;

struct Seen {
    double check, pressed, released;
};

Seen Read(double id) {
    CInstance* self = gametest::System();
    return {zq_button_check(self, self, 0, id), zq_button_pressed(self, self, 0, id), zq_button_released(self, self, 0, id)};
}

// The first step from `from` on whose reading matches.
int FirstStep(const std::vector<Seen>& seen, size_t from, bool (*match)(const Seen&)) {
    for (size_t i = from; i < seen.size(); ++i)
        if (match(seen[i])) return static_cast<int>(i);
    return -1;
}

TEST(ZqWindowedButtons, AKeyTheWheelAndAPad) {
    ChecksTheWindow();
    std::vector<Seen> key, up, down, pad;
    int device = -1;
    keyweavetest::Script at;
    at.insert({1, [] {
                   pushed::StartInput();
                   CInstance* self = gametest::System();
                   zq_button_define(self, self, 20, "fire", "a || gamepad1_button_a");
                   zq_button_define(self, self, 21, "up", "mouse_wheel_up");
                   zq_button_define(self, self, 22, "down", "mwd");
                   zq_button_define(self, self, 23, "pad", "gba");
                   // Player 1's states made anew hold the new buttons.
                   Value player = zq_player_get_trelk(self, self, 0);
                   for (int field : {kPlayerPolledPrevious, kPlayerPolled, kPlayerCurrent, kPlayerPrevious}) {
                       zq_wset(player, field, zq_state_create(self, self));
                   }
               }});
    at.insert({3, [] { pushed::Key(SDL_SCANCODE_A, SDLK_a, true); }});
    at.insert({6, [] { pushed::Key(SDL_SCANCODE_A, SDLK_a, false); }});
    at.insert({9, [] { pushed::Mouse(SDL_MOUSEWHEEL, 0, 1); }});
    at.insert({13, [] { pushed::Mouse(SDL_MOUSEWHEEL, 0, -1); }});
    at.insert({17, [&] { SDL_JoystickSetVirtualButton(keyweavetest::PadHandle(device), SDL_CONTROLLER_BUTTON_A, 1); }});
    // One input frame per engine step: the library's update (the zq
    // object's alarm) makes them outside a flow.
    for (int step = 2; step < 24; ++step) {
        at.insert({step, [&] {
                       key.push_back(Read(20));
                       up.push_back(Read(21));
                       down.push_back(Read(22));
                       pad.push_back(Read(23));
                   }});
    }
    gametest::Run run = keyweavetest::RunWindowed("{\"frames\": 24}", at, [&] { device = keyweavetest::AttachPad(); });
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    ASSERT_EQ(run.code, 0) << run.error;
    // The key: held with its press in its first step, held on without
    // one, let go with its release.
    int held = FirstStep(key, 0, [](const Seen& s) { return s.check == 1; });
    ASSERT_GE(held, 0);
    EXPECT_EQ(key[held].pressed, 1);
    ASSERT_LT(held + 1, static_cast<int>(key.size()));
    EXPECT_EQ(key[held + 1].check, 1);
    EXPECT_EQ(key[held + 1].pressed, 0);
    int free = FirstStep(key, held, [](const Seen& s) { return s.check == 0; });
    ASSERT_GT(free, held);
    EXPECT_EQ(key[free].released, 1);
    // The wheel: a turn up lights "up" for one step, a turn down "down".
    int turnedUp = FirstStep(up, 0, [](const Seen& s) { return s.check == 1; });
    ASSERT_GE(turnedUp, 0);
    EXPECT_EQ(up[turnedUp + 1].check, 0);
    EXPECT_EQ(down[turnedUp].check, 0);
    int turnedDown = FirstStep(down, 0, [](const Seen& s) { return s.check == 1; });
    ASSERT_GT(turnedDown, turnedUp);
    EXPECT_EQ(up[turnedDown].check, 0);
    // The pad's first face button, on any pad.
    EXPECT_GE(FirstStep(pad, 0, [](const Seen& s) { return s.check == 1 && s.pressed == 1; }), 0);
    EXPECT_EQ(pad.front().check, 0);
}

}  // namespace
