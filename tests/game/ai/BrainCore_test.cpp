// The brain's core: its buttons, its action and state requests, the texts
// of its debug display and its personality.
#include <gtest/gtest.h>

#include <set>

#include "game/ai/BrainFixture.h"

namespace {

using namespace aitest;
using namespace ksl::ai;

struct Op {
    char what;  // 'p' press, 'r' release
    double button;
};

// Presses and releases on a brain of player 1 from a grid, its fencer
// facing right (1), left (-1) or missing (0), in a match frame.
TEST(BrainCore, PressAndRelease) {
    struct Case {
        const char* what;
        Grid before;
        double facing, frame;
        std::vector<Op> ops;
        Grid after;
        bool bad;
    } const cases[] = {
        {"left lets go of right", {0, 1, 0, 0, 0, 0}, 1, 100, {{'p', 0}}, {1, 0, 0, 0, 0, 0}, false},
        {"right lets go of left", {1, 0, 1, 0, 1, 1}, 1, 100, {{'p', 1}}, {0, 1, 1, 0, 1, 1}, false},
        {"up lets go of down", {0, 0, 0, 1, 0, 0}, 1, 100, {{'p', 2}}, {0, 0, 1, 0, 0, 0}, false},
        {"jump touches nothing else", {1, 0, 0, 1, 0, 1}, 1, 100, {{'p', 4}}, {1, 0, 0, 1, 1, 1}, false},
        {"forward facing right", {1, 0, 0, 0, 0, 0}, 1, 100, {{'p', 8}}, {0, 1, 0, 0, 0, 0}, false},
        {"forward facing left", {0, 1, 0, 0, 0, 0}, -1, 100, {{'p', 8}}, {1, 0, 0, 0, 0, 0}, false},
        {"forward without a fencer", {0, 1, 0, 0, 0, 0}, 0, 100, {{'p', 8}}, {1, 0, 0, 0, 0, 0}, false},
        {"back facing right", {0, 1, 0, 0, 0, 0}, 1, 100, {{'p', 9}}, {1, 0, 0, 0, 0, 0}, false},
        {"back facing left", {1, 0, 0, 0, 0, 0}, -1, 100, {{'p', 9}}, {0, 1, 0, 0, 0, 0}, false},
        {"release from frame 2", {1, 1, 1, 1, 1, 1}, 1, 2, {{'r', 5}, {'r', 0}}, {0, 1, 1, 1, 1, 0}, false},
        {"release in frame 1", {1, 1, 1, 1, 1, 1}, 1, 1, {{'r', 5}, {'r', 0}}, {1, 1, 1, 1, 1, 1}, false},
        {"release in frame 0", {1, 1, 1, 1, 1, 1}, 1, 0, {{'r', 3}}, {1, 1, 1, 1, 1, 1}, false},
        {"no opposite let go in frame 1", {0, 1, 0, 0, 0, 0}, 1, 1, {{'p', 0}}, {1, 1, 0, 0, 0, 0}, false},
        {"press 6", {0, 1, 0, 1, 0, 0}, 1, 100, {{'p', 6}}, {0, 1, 0, 1, 0, 0}, true},
        {"release 7", {0, 1, 0, 1, 0, 0}, 1, 100, {{'r', 7}}, {0, 1, 0, 1, 0, 0}, true},
    };
    ConsoleLines console;
    InPlayground([&] {
        for (const Case& c : cases) {
            Clear();
            CInstance* brain = MakeBrain(1);
            if (c.facing != 0) Set(MakeFencer(1, 100, 150), kslVar_facingXScale, c.facing);
            SetOf(obj::System, kslVar_frame, c.frame);
            Hold(brain, c.before);
            ConsoleLines::Lines().clear();
            for (const Op& op : c.ops) (op.what == 'p' ? press : release)(brain, brain, 1, op.button);
            EXPECT_EQ(Held(brain), c.after) << c.what;
            EXPECT_EQ(console.Count("bad button!"), c.bad ? 1 : 0) << c.what;
        }
    });
}

// setAction with the current action changes nothing; with another it clears
// (counter 0, reports 0, six buttons let go of) and sets; clearAction
// empties the action.
TEST(BrainCore, SetAndClearAction) {
    InPlayground([] {
        CInstance* brain = MakeBrain(2);
        setAction(brain, brain, acGuard);
        Set(brain, kslVar_actionCounter, 7);
        Set(brain, kslVar_actionCompleted, 1);
        Hold(brain, {1, 0, 1, 0, 1, 1});
        setAction(brain, brain, acGuard);
        EXPECT_EQ(Real(brain, kslVar_actionCounter), 7);
        EXPECT_EQ(Real(brain, kslVar_actionCompleted), 1);
        EXPECT_EQ(Held(brain), (Grid{1, 0, 1, 0, 1, 1}));

        Set(brain, kslVar_actionFailed, 1);
        setAction(brain, brain, acLunge);
        EXPECT_EQ(Real(brain, kslVar_action), acLunge);
        EXPECT_EQ(Real(brain, kslVar_actionCounter), 0);
        EXPECT_EQ(Real(brain, kslVar_actionCompleted), 0);
        EXPECT_EQ(Real(brain, kslVar_actionFailed), 0);
        EXPECT_EQ(Held(brain), (Grid{0, 0, 0, 0, 0, 0}));

        Set(brain, kslVar_actionCounter, 3);
        clearAction(brain, brain);
        EXPECT_EQ(Real(brain, kslVar_action), -1);
        EXPECT_EQ(Real(brain, kslVar_actionCounter), 0);
    });
}

// A request is entered once, the last of a step winning; entering resets
// the counters and the action but neither actionFailed nor the buttons.
TEST(BrainCore, StateRequests) {
    InPlayground([] {
        CInstance* brain = MakeBrain(1);
        Set(brain, kslVar_state, stFence);
        Set(brain, kslVar_stateCounter, 12);
        setAction(brain, brain, acGuard);
        set_nextAIState(brain, brain, stFence);
        EXPECT_FALSE(processNextAiState(brain, brain));
        EXPECT_EQ(Real(brain, kslVar_stateCounter), 12);
        EXPECT_EQ(Real(brain, kslVar_action), acGuard);

        set_nextAIState(brain, brain, stRunToGoal);
        set_nextAIState(brain, brain, stBrawl);
        Set(brain, kslVar_actionFailed, 1);
        Set(brain, kslVar_actionCompleted, 1);
        Hold(brain, {0, 1, 0, 0, 1, 0});
        EXPECT_TRUE(processNextAiState(brain, brain));
        EXPECT_EQ(Real(brain, kslVar_state), stBrawl);
        EXPECT_EQ(Real(brain, kslVar_stateCounter), 0);
        EXPECT_EQ(Real(brain, kslVar_action), -1);
        EXPECT_EQ(Real(brain, kslVar_actionCounter), -1);
        EXPECT_EQ(Real(brain, kslVar_actionCompleted), 0);
        EXPECT_EQ(Real(brain, kslVar_actionFailed), 1);
        EXPECT_EQ(Held(brain), (Grid{0, 1, 0, 0, 1, 0}));
        EXPECT_EQ(Real(brain, kslVar_nextState), stBrawl);
        EXPECT_FALSE(processNextAiState(brain, brain)) << "the request is not applied twice";
    });
}

// The texts of the debug display; action 3 is the number itself.
TEST(BrainCore, TextForms) {
    InPlayground([] {
        CInstance* brain = MakeBrain(1);
        const struct {
            double value;
            const char* state;
            const char* action;
            const char* personality;
        } cases[] = {
            {103, "stFence", "action_103", "??? 103"},
            {0, "ai_0", "action_0", "??? 0"},
            {-1, "ai_-1", "action_-1", "??? -1"},
            {55, "ai_55", "acJumpBackToSafety", "??? 55"},
            {27, "ai_27", "acRunTowardOpponent", "??? 27"},
            {7, "ai_7", "acBunnyHopTaunt", "aiCharPacifist"},
            {4890894, "ai_4890894", "action_4890894", "aiCharTutorialGetPunched"},
            {5646466, "ai_5646466", "action_5646466", "??? 5646466"},
            {109, "stWaitForNewPlayer", "action_109", "??? 109"},
        };
        for (const auto& c : cases) {
            Set(brain, kslVar_state, c.value);
            Set(brain, kslVar_action, c.value);
            EXPECT_STREQ(getAIStateString(brain, brain).Text(), c.state);
            EXPECT_STREQ(getAIActionString(brain, brain).Text(), c.action);
            EXPECT_STREQ(getPersonalityString(brain, brain, c.value).Text(), c.personality);
        }
        Set(brain, kslVar_action, 3);
        Value three = getAIActionString(brain, brain);
        EXPECT_TRUE(three.IsNumber());
        EXPECT_EQ(three.Real(), 3);
        EXPECT_EQ(findOppositeIndex(0), -1);
        EXPECT_EQ(findOppositeIndex(3), -1);
        EXPECT_EQ(findOppositeIndex(2), 1);
    });
}

// Outside the arcade ladder one draw from the pool of nine (never 3 or 7;
// irandom's one draw takes two numbers of the generator); on it the rung's
// personality without a draw.
TEST(BrainCore, PickPersonality) {
    InPlayground([] {
        CInstance* brain = MakeBrain(2);
        std::set<double> seen;
        for (int i = 0; i < 300; ++i) {
            EXPECT_EQ(DrawsOf([&] { pickPersonality(brain, brain); }), 2u);
            seen.insert(Real(brain, kslVar_personality));
        }
        EXPECT_EQ(seen, (std::set<double>{1, 2, 4, 5, 6, 8, 9, 10, 11}));

        CInstance* arcade = Create(obj::ArcadeMode, 0, 0);
        for (double level : {3, 5, 14}) {
            Set(arcade, kslVar_level, level);
            EXPECT_EQ(DrawsOf([&] { pickPersonality(brain, brain); }), 0u);
            EXPECT_EQ(Real(brain, kslVar_personality), level == 3 ? 2 : (level == 5 ? 1 : aiCharShifting));
        }
    });
}

// The brain is made with player -1 and given its player after its Create
// event; the caller keeps its id in `b`.
TEST(BrainCore, CreateBrainForPlayer) {
    InPlayground([] {
        CInstance* self = System();
        const double brain = createBrainForPlayer(self, self, 2);
        EXPECT_EQ(RealOf(brain, kslVar_playerIndex), 2);
        EXPECT_EQ(Real(self, kslVar_b), brain);
        EXPECT_EQ(findBrainWithPlayerIndex(self, self, 2), brain);
        EXPECT_EQ(findBrainWithPlayerIndex(self, self, 1), kNoone);
    });
}

}  // namespace
