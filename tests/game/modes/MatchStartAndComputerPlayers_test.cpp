// Match start and computer players: the room a match starts in, the weapon
// of a respawn, the opponent's index and the brains' strength.
#include <gtest/gtest.h>

#include "Room/Room_Main.h"
#include "ai/BrainCore.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "support/BuildPaths.h"
#include "support/DialogCapture.h"

namespace {

using namespace gametest;
using namespace ksl;

struct Started {
    int room = -1;
    bool newMatch = false, transition = false;
};

// startMatch run from rPlayground with the level; the room's old Match
// chooses no room at its end, and `before` asks for one first, as an old
// Match may. What a player sees one step later.
Started StartMatch(double level, double before = -1) {
    Started out;
    double oldMatch = kNoone;
    RunGame(Playground(2, {}), [&] {
        CInstance* self = System();
        oldMatch = Id(First(obj::Match));
        SetOf(oldMatch, kslVar_cancelWhereTo, 1);
        Set(self, kslVar_level, level);
        if (before >= 0) Call(kslFunc_room_goto, self, self, before);
        startMatch(self, self);
    }, [&](const sim::SimStep&) {
        out.room = CurrentRoomIndex;
        CInstance* match = First(obj::Match);
        out.newMatch = match && Id(match) != oldMatch;
        out.transition = First(obj::StripTransition) != nullptr;
    });
    return out;
}

TEST(StartMatch, GoesToTheStagesCentreRoom) {
    const struct {
        double level;
        int room;
    } cases[] = {{20, rm::rCastleCenter}, {21, rm::rMinesCenter}, {21.9, rm::rMinesCenter},
                 {22, rm::rSkyCenter},    {23, rm::rWildsCenter}};
    for (const auto& c : cases) {
        ShownDialogs().clear();
        Started s = StartMatch(c.level);
        EXPECT_EQ(s.room, c.room) << c.level;
        EXPECT_TRUE(s.newMatch) << c.level;
        EXPECT_TRUE(s.transition) << c.level;
        EXPECT_TRUE(ShownDialogs().empty()) << c.level;
    }
}

// Another level: the message, a new Match and its transition, and no room
// of its own; a room asked for earlier in the step is still entered.
TEST(StartMatch, AnUnknownLevelShowsTheMessageAndAsksForNoRoom) {
    ShownDialogs().clear();
    Started s = StartMatch(24);
    EXPECT_EQ(s.room, rm::rPlayground);
    EXPECT_TRUE(s.newMatch);
    EXPECT_TRUE(s.transition);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].text, "no level specified!");

    ShownDialogs().clear();
    EXPECT_EQ(StartMatch(24, rm::rMatchStats).room, rm::rMatchStats);
}

// The scenario that starts a match on a level without a stage: its
// expectations hold (the road to the logos room kept) and the player is
// shown the message.
TEST(StartMatch, TheScenarioWithoutAStage) {
    ShownDialogs().clear();
    sim::Scenario scenario = sim::Scenario_Load(FixturesDir() + "/sim/start-match-no-level.json");
    std::string error;
    EXPECT_EQ(sim::Sim_Run(scenario, {}, &error), 0) << error;
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].text, "no level specified!");
}

TEST(GetSpawnWeapon, NoSwordsActsOnlyInLocalMatches) {
    InGame("rPlayground", [](CInstance* self) {
        Set(self, kslVar_noSwords, 1);
        for (double flow : {2.0, 3.0, 4.0}) {
            Set(self, kslVar_flow, flow);
            EXPECT_EQ(getSpawnWeapon(self, self), flow == 2 ? 2 : 1) << flow;
        }
        Set(self, kslVar_noSwords, 0);
        EXPECT_EQ(getSpawnWeapon(self, self), 2);
        SetGlobal(kslVar_swords, 0);
        EXPECT_EQ(getSpawnWeapon(self, self), 1) << "a room without swords";
    });
}

TEST(OtherPlayerIndex, OnlyOneAndTwoHaveAnOpponent) {
    const struct {
        Value index;
        double other;
    } cases[] = {{Value(1), 2}, {Value(2), 1}, {Value(0), 0}, {Value(3), 0}, {Value(1.5), 0}, {Value("1"), 0}};
    for (const auto& c : cases) EXPECT_EQ(otherPlayerIndex(c.index), c.other) << c.index.Real();
}

double Difficulty(CInstance* self, double player) {
    return RealOf(findBrainWithPlayerIndex(self, self, player), kslVar_difficulty);
}

TEST(AddToPlayerIndexBrain, CreatesRaisesClampsAndRemoves) {
    InGame("rPlayground", [](CInstance* self) {
        addToPlayerIndexBrain(self, self, 1, 0.1);
        ASSERT_TRUE(brainExistsForPlayerIndex(self, self, 1));
        EXPECT_FALSE(brainExistsForPlayerIndex(self, self, 2));
        EXPECT_EQ(Difficulty(self, 1), 0) << "a new brain starts at 0 whatever the amount";
        addToPlayerIndexBrain(self, self, 1, 0.1);
        EXPECT_DOUBLE_EQ(Difficulty(self, 1), 0.1);
        addToPlayerIndexBrain(self, self, 1, -0.1);
        addToPlayerIndexBrain(self, self, 1, -0.1);
        EXPECT_FALSE(brainExistsForPlayerIndex(self, self, 1)) << "pushed below 0";

        // Ten steps from 0.95 stay at 1; the other player's brain is
        // clamped by the same calls.
        addToPlayerIndexBrain(self, self, 1, 0);
        addToPlayerIndexBrain(self, self, 2, 0);
        SetOf(findBrainWithPlayerIndex(self, self, 1), kslVar_difficulty, 0.95);
        SetOf(findBrainWithPlayerIndex(self, self, 2), kslVar_difficulty, 1.5);
        for (int i = 0; i < 10; ++i) addToPlayerIndexBrain(self, self, 1, 0.1);
        EXPECT_EQ(Difficulty(self, 1), 1);
        EXPECT_EQ(Difficulty(self, 2), 1);
        SetOf(findBrainWithPlayerIndex(self, self, 2), kslVar_difficulty, -0.5);
        addToPlayerIndexBrain(self, self, 1, 0.1);
        EXPECT_FALSE(brainExistsForPlayerIndex(self, self, 2)) << "any brain below 0 goes";
        EXPECT_TRUE(brainExistsForPlayerIndex(self, self, 1));
    });
}

TEST(RepeatAction, StartsTheActionAfresh) {
    InGame("rPlayground", [](CInstance* self) {
        double brain = createBrainForPlayer(self, self, 2);
        CInstance* b = First(obj::Brain);
        ASSERT_EQ(Id(b), brain);
        setAction(b, b, 29);
        Set(b, kslVar_actionCounter, 5);
        Set(b, kslVar_actionCompleted, 1);
        repeatAction(b, b);
        EXPECT_EQ(Real(b, kslVar_action), 29);
        EXPECT_EQ(Real(b, kslVar_actionCounter), 0);
        EXPECT_EQ(Real(b, kslVar_actionCompleted), 0);
    });
}

}  // namespace
