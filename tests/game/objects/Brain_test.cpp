// The Brain object: its tick (waiting for control, the fencers it watches,
// the tutorial's rule), its beat, its debug display and the way its
// buttons reach the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "ai/BrainCore.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/BuiltinDoubles.h"
#include "game/BuiltinSpy.h"
#include "game/Level.h"
#include "input/ButtonChecks.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double stCloseTheGap = 102, stWaitForControl = 108;

CInstance* TheBrain() { return First(obj::Brain); }
void Tick(CInstance* brain) { ksl_Object_Brain_Other_10(brain, brain); }

// A brain whose fencer is missing, entering, collapsing, stabbed, in state
// 28 or has won waits for control, entered in the same tick (its counter
// already 1); a fencing one keeps its state; with a ChallengeMode only a
// missing fencer makes it wait.
TEST(BrainTick, WaitsForControlInTheSameTick) {
    struct Case {
        const char* what;
        double fencerState;  // -1: no fencer
        bool finished, challenge;
        double state;
    } const cases[] = {
        {"no fencer", -1, false, false, stWaitForControl},
        {"fencing", st::fencing, false, false, stCloseTheGap},
        {"entering", st::enteringScreen, false, false, stWaitForControl},
        {"collapsing", st::standingCollapse, false, false, stWaitForControl},
        {"stabbed", st::stabbedStanding, false, false, stWaitForControl},
        {"state 28", 28, false, false, stWaitForControl},
        {"match won", st::fencing, true, false, stWaitForControl},
        {"entering, challenge mode", st::enteringScreen, false, true, stCloseTheGap},
        {"no fencer, challenge mode", -1, false, true, stWaitForControl},
    };
    for (const Case& c : cases) {
        std::vector<std::string> instances = {Put("Brain", 0, 0, "\"playerIndex\": 1")};
        if (c.fencerState >= 0) instances.push_back(Put("YellowPlayer", 100, 100, "\"state\": " + Number(c.fencerState)));
        if (c.challenge) instances.push_back(Put("ChallengeMode", 0, 0));
        RunGame(Playground(1, instances), [&] {
            SetOf(obj::Match, kslVar_finished, c.finished ? 1 : 0);
            CInstance* brain = TheBrain();
            Tick(brain);
            EXPECT_EQ(Real(brain, kslVar_state), c.state) << c.what;
            if (c.state == stWaitForControl) EXPECT_EQ(Real(brain, kslVar_stateCounter), 1) << c.what;
        });
    }
}

// The fencers 37 pixels apart whichever is on the left; 10000 and no
// opponent without both.
TEST(BrainTick, TheOpponentAndItsDistance) {
    const struct {
        double yellowX, orangeX;  // -1: no such fencer
        double distance;
    } cases[] = {{100, 137, 37}, {137, 100, 37}, {100, -1, 10000}, {-1, 100, 10000}};
    for (const auto& c : cases) {
        std::vector<std::string> instances = {Put("Brain", 0, 0, "\"playerIndex\": 1")};
        if (c.yellowX >= 0) instances.push_back(Put("YellowPlayer", c.yellowX, 100));
        if (c.orangeX >= 0) instances.push_back(Put("OrangePlayer", c.orangeX, 100));
        RunGame(Playground(1, instances), [&] {
            CInstance* brain = TheBrain();
            Tick(brain);
            EXPECT_EQ(Real(brain, kslVar_opponentDist), c.distance) << c.yellowX << " " << c.orangeX;
            CInstance* orange = First(obj::OrangePlayer);
            EXPECT_EQ(Real(brain, kslVar_opponent), orange ? orange->id : kNoone);
            EXPECT_EQ(Real(brain, kslVar_flyingSword), kNoone);
        });
    }
}

// A brain whose machines leave its buttons alone: it has a fencer, a state
// without logic of its own, an action number without a branch, and never
// pauses.
const char* const kIdleBrain = "\"state\": 0, \"action\": 31, \"difficulty\": 1";

// In the tutorial's move 12 the brain ends its tick holding neither up nor
// down; in another move they stay held.
TEST(BrainTick, TheTutorialsMoveTwelveLetsGoOfUpAndDown) {
    for (double move : {12, 11}) {
        // The tutorial first: its match would take fencers placed before it.
        RunGame(Playground(1, {Put("Tutorial", 0, 0, "\"currentMove\": " + Number(move)),
                               Put("Brain", 0, 0, "\"playerIndex\": 2, " + std::string(kIdleBrain)),
                               Put("OrangePlayer", 100, 100, "\"state\": 29")}), [&] {
            SetOf(obj::System, kslVar_frame, 5);
            CInstance* brain = All(obj::Brain).back();  // the placed one, after the tutorial's
            ASSERT_EQ(Real(brain, kslVar_action), 31);
            for (double button : {2, 3, 4}) Builtin("ds_grid_set", Get(brain, kslVar_grid), button, 0, 1);
            Tick(brain);
            for (double button : {2, 3, 4}) {
                double held = Builtin("ds_grid_get", Get(brain, kslVar_grid), button, 0).Real();
                EXPECT_EQ(held, button == 4 || move != 12 ? 1 : 0) << "move " << move << " button " << button;
            }
        });
    }
}

// The generator's choices, scripted: each call of choose takes the next.
std::deque<double>& Choices() {
    static std::deque<double> choices;
    return choices;
}
void ScriptedChoose(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    double next = argc > 0 ? ScriptValue_ToReal(&args[0]) : 0;
    if (!Choices().empty()) {
        next = Choices().front();
        Choices().pop_front();
    }
    ScriptValue_SetReal(result, next);
}

// At difficulty 0.75 the draws 5 and 28 give a beat of 5.5, 2 and 30 give
// 7.5; the alarm is armed again with the next draw.
TEST(BrainAlarm, TheBeatFromItsTwoDraws) {
    BuiltinDoubles doubles({{"choose", &ScriptedChoose}});
    const struct {
        double floor, draw, beat;
    } cases[] = {{5, 28, 5.5}, {2, 30, 7.5}, {5, 34, 11.5}};
    for (const auto& c : cases) {
        InGame("rPlayground", [&](CInstance* self) {
            CInstance* brain = Builtin("instance_create", 0, 0, obj::Brain).Real() > 0 ? First(obj::Brain) : nullptr;
            ASSERT_NE(brain, nullptr);
            EXPECT_EQ(Real(brain, kslVar_difficulty), 0.75);
            Choices() = {c.floor, c.draw, 80};
            Set(self, kslVar_frame, 0);
            ksl_Object_Brain_Alarm_0(brain, brain);
            EXPECT_DOUBLE_EQ(Real(brain, kslVar_beat), c.beat) << c.floor << " " << c.draw;
            EXPECT_EQ(Get(brain, kslVar_alarm, At(0)).Real(), 80);
        });
    }
    Choices().clear();
}

// Key 0 shows every brain's display from then on: a band on the view's
// left half for player 1 and on its right half for any other index; the
// text lines only for players 1 and 2.
TEST(BrainDraw, KeyZeroShowsTheDisplay) {
    BuiltinSpy spy({"draw_rectangle", "draw_text"});
    std::vector<std::string> seen;
    double left = 0, centre = 0, right = 0, top = 0;
    RunGame(R"({"room": "rPlayground", "frames": 3,
                "instances": [{"object": "Brain", "variables": {"playerIndex": 1}},
                              {"object": "Brain", "variables": {"playerIndex": 2}},
                              {"object": "Brain", "variables": {"playerIndex": 3}}],
                "input": [{"step": 1, "keys": [48]}, {"step": 2}]})",
            [&] { spy.Install(); },
            [&](const sim::SimStep& s) {
                if (s.step == 0) EXPECT_TRUE(spy.calls.empty()) << "invisible until the key";
                if (s.step != 1) return;
                seen = spy.calls;
                CInstance* view = System();
                left = Get(view, kslVar_view_xview, 0).Real();
                top = Get(view, kslVar_view_yview, 0).Real();
                right = left + Get(view, kslVar_view_wview, 0).Real();
                centre = (left + right) / 2;
            });
    auto band = [&](double from, double to) {
        return "draw_rectangle " + Number(from) + " " + Number(top + 40) + " " + Number(to) + " " + Number(top + 72) +
               " 0";
    };
    std::vector<std::string> bands, texts;
    for (const std::string& call : seen) (call.rfind("draw_rectangle", 0) == 0 ? bands : texts).push_back(call);
    std::sort(bands.begin(), bands.end());
    std::vector<std::string> expected = {band(left, centre), band(centre, right), band(centre, right)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bands, expected);
    EXPECT_EQ(texts.size(), 6u) << "personality, state and difficulty of players 1 and 2 (no action)";
}

// A button the brain holds after the match's frame N has gathered its
// input is read from the input map in frame N + 1.
TEST(BrainInput, HeldAfterFrameNIsReadInFrameNPlusOne) {
    std::vector<double> frames, right;
    RunGame(Playground(4, {Put("Brain", 0, 0, "\"playerIndex\": 1, " + std::string(kIdleBrain)),
                           Put("YellowPlayer", 100, 100, "\"state\": 29")}),
            {}, [&](const sim::SimStep& s) {
        CInstance* brain = TheBrain();
        frames.push_back(s.frame);
        right.push_back(checkPlayerIndexButtonDown(brain, brain, 1, 1));
        if (s.step == 1) press(brain, brain, 1, 1);
    });
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[3], frames[2] + 1);
    EXPECT_EQ(right, (std::vector<double>{0, 0, 1, 1}));
}

}  // namespace
