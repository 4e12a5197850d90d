// The start-up logos through the runner's core: the main menu after the
// second logo without input, a skip by confirm, start or back in any phase
// but not by one held from before the room, and the caption only with the
// second logo.
#include <gtest/gtest.h>

#include "IO/IO_Main.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/menus/MenuPresses.h"

namespace {

using namespace gametest;
using namespace ksl;

// From start-up, which leaves for the logos room, with the presses given.
std::string Boot(int frames, const std::vector<Press>& presses = {}) {
    return "{\"frames\": " + std::to_string(frames) + ", \"input\": " + PressList(presses) + "}";
}

// The first step that ends outside the logos room, and whether a screen
// transition came with it.
struct Left {
    int at = -1;
    bool transition = false;
    int32_t room = -1;
};
Left LeaveLogos(const std::string& scenario) {
    Left left;
    RunGame(scenario, {}, [&](const sim::SimStep& s) {
        if (left.at >= 0 || CurrentRoomIndex == rm::rLogos) return;
        left.at = s.step;
        left.room = CurrentRoomIndex;
        left.transition = First(obj::StripTransition) != nullptr;
    });
    return left;
}

// One frame to take the first logo, then 362 per logo: a blank pause of
// 61, a fade-in of 30, a hold of 240, a fade-out of 30 and the change.
TEST(ShowLogos, TheMainMenuAfterTheSecondLogo) {
    Left left = LeaveLogos(Boot(730));
    EXPECT_EQ(left.at, 725);
    EXPECT_EQ(left.room, rm::rMainMenu);
    EXPECT_TRUE(left.transition);
}

TEST(ShowLogos, ConfirmStartOrBackSkipsInAnyPhase) {
    struct Case {
        const char* phase;
        Press press;
    } const cases[] = {
        {"the first frame", {0, 1, kConfirm}},   {"a blank pause", {30, 2, kStart}},
        {"a fade-in", {80, 1, kBack}},           {"a hold", {200, 2, kConfirm}},
        {"the second logo", {500, 1, kStart}},
    };
    for (const Case& c : cases) {
        Left left = LeaveLogos(Boot(c.press.step + 4, {c.press}));
        EXPECT_EQ(left.at, c.press.step + 1) << c.phase;
        EXPECT_EQ(left.room, rm::rMainMenu) << c.phase;
        EXPECT_TRUE(left.transition) << c.phase;
    }
}

// A mouse button let go skips too: pressed after step 30, released after
// step 40, the release is seen in step 41 and the menu comes in the next.
TEST(ShowLogos, AMouseReleaseSkips) {
    Left left;
    RunGame(Boot(50), {}, [&](const sim::SimStep& s) {
        if (s.step == 30) IO_OnMouseDown(1, 160, 100);
        if (s.step == 40) IO_OnMouseUp(1, 160, 100);
        if (left.at >= 0 || CurrentRoomIndex == rm::rLogos) return;
        left.at = s.step;
        left.room = CurrentRoomIndex;
    });
    EXPECT_EQ(left.at, 42);
    EXPECT_EQ(left.room, rm::rMainMenu);
}

// A confirm held down since before the room (the logos entered again from
// the main menu while it is held) skips nothing; a fresh press then does.
TEST(ShowLogos, APressHeldFromBeforeTheRoomSkipsNothing) {
    const std::string confirm = "\"player1\": [0, 0, 0, 0, 1, 0, 0, 0]";
    const std::string scenario = "{\"frames\": 70, \"input\": [{\"step\": 0, " + confirm + "}, {\"step\": 1}, " +
                                 "{\"step\": 10, " + confirm + "}, {\"step\": 50}, {\"step\": 60, " + confirm +
                                 "}, {\"step\": 61}]}";
    int32_t entered = -1;
    int left = -1;
    RunGame(scenario, {}, [&](const sim::SimStep& s) {
        if (s.step == 20) Builtin("room_goto", rm::rLogos);
        if (s.step == 21) entered = CurrentRoomIndex;
        if (s.step > 21 && left < 0 && CurrentRoomIndex != rm::rLogos) left = s.step;
    });
    EXPECT_EQ(entered, rm::rLogos);
    EXPECT_EQ(left, 61) << "the held confirm (steps 10 to 49) skips nothing; the press in step 60 does";
}

// "with music by" is drawn with the second logo only, from its blank pause.
TEST(ShowLogos, OnlyTheSecondLogoHasItsCaption) {
    BuiltinSpy spy({"draw_text"});
    int firstLogo = -1, secondLogo = -1;
    double second = -1;
    RunGame(Boot(450), [&] { spy.Install(); },
            [&](const sim::SimStep& s) {
                if (s.step == 360) {
                    firstLogo = spy.Count("draw_text");
                    spy.calls.clear();
                }
                if (s.step == 449) {
                    secondLogo = spy.Count("draw_text");
                    second = RealOf(obj::ShowLogos, kslVar_currentLogo);
                }
            });
    EXPECT_EQ(firstLogo, 0);
    EXPECT_EQ(second, spr::sTarvine);
    EXPECT_GT(secondLogo, 80) << "one caption a frame";
}

}  // namespace
