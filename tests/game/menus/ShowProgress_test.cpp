// The arcade progress screen: which presses start the rung's match, and
// the band of small fencers at the first and the last rung.
#include <gtest/gtest.h>

#include "fencer/Camera.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/menus/MenuPresses.h"

namespace {

using namespace gametest;
using namespace ksl;

// A new run made in step 0 of an empty room: its progress screen comes in
// step 1. The room at the end of step `frames - 1`.
int32_t RoomAfter(int frames, const std::vector<Press>& presses) {
    int32_t room = -1;
    RunGame("{\"room\": \"rBeatGameStats\", \"frames\": " + std::to_string(frames) + ", \"input\": " +
                PressList(presses) + "}",
            {}, [&](const sim::SimStep& s) {
                if (s.step == 0) Create(obj::ArcadeMode, 0, 0);
                room = CurrentRoomIndex;
            });
    return room;
}

TEST(ShowProgress, AConfirmCarriedIntoTheScreenIsIgnoredButBackStartsAtOnce) {
    EXPECT_EQ(RoomAfter(4, {{1, 1, kConfirm}}), rm::rArcadeProgress) << "confirm in its first step";
    EXPECT_EQ(RoomAfter(5, {{1, 1, kConfirm}, {3, 2, kStart}}), rm::rMinesCenter) << "a later start";
    EXPECT_EQ(RoomAfter(3, {{1, 2, kBack}}), rm::rMinesCenter) << "back in its first step";
}

struct Band {
    double left = 0;
    std::vector<std::string> calls;
};
Band DrawnAtRung(double rung) {
    BuiltinSpy spy({"draw_rectangle", "draw_sprite_ext"});
    Band band;
    RunGame("{\"room\": \"rBeatGameStats\", \"frames\": 4}", {}, [&](const sim::SimStep& s) {
        if (s.step == 0) Set(Create(obj::ArcadeMode, 0, 0) , kslVar_level, rung);
        if (s.step == 2) {
            spy.Install();
            spy.calls.clear();
        }
        if (s.step == 3) {
            band.calls = spy.calls;
            band.left = cameraLeft(System(), System());
        }
    });
    return band;
}

TEST(ShowProgress, TheBandAtTheFirstAndTheLastRung) {
    struct Case {
        double rung;
        int lying;
    } const cases[] = {{1, 0}, {16, 15}};
    for (const Case& c : cases) {
        Band band = DrawnAtRung(c.rung);
        const std::string collapse = "draw_sprite_ext " + std::to_string(spr::sManCollapse) + " ";
        const std::string standing = "draw_sprite_ext " + std::to_string(spr::sManNoWeaponStand) + " ";
        EXPECT_EQ(Count(band.calls, collapse), c.lying) << c.rung;
        EXPECT_EQ(Count(band.calls, standing), 16 - c.lying + 1) << "the opponents standing and the player";
        // The dark part of the band ends where the player stands, 16 before
        // the current opponent.
        char end[64];
        std::snprintf(end, sizeof end, " %.10g ", band.left + 16 + 16 * c.rung);
        bool dark = false;
        for (const std::string& call : band.calls) dark = dark || (call.rfind("draw_rectangle", 0) == 0 && call.find(end) != std::string::npos);
        EXPECT_TRUE(dark) << c.rung;
        char player[64];
        std::snprintf(player, sizeof player, " %.10g ", band.left + 16 + 16 * c.rung);
        bool facingRight = false;
        for (const std::string& call : band.calls)
            facingRight = facingRight || (call.rfind(standing, 0) == 0 && call.find(player) != std::string::npos &&
                                          call.find(" 0.5 0.5 0 ") != std::string::npos);
        EXPECT_TRUE(facingRight) << "the player at x = L + 16 + 16 x rung";
    }
}

}  // namespace
