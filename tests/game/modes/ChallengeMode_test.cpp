// The challenge mode in its own room, entered as the menu enters it: moves
// that wear off and recover, deaths that end a run or strengthen the
// computer, the popups and sounds, and what its step keeps in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/BuiltinSpy.h"
#include "game/Level.h"
#include "modes/ChallengeMode.h"
#include "modes/Flows.h"
#include "modes/PlayerColoursAndTimeText.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kSilver = 12632256, kAqua = 16776960;

// Runs `body` in rChallengeMode in the challenge flow once the room has
// started, with its ChallengeMode; returns the run's stand-in log.
std::vector<std::string> InChallenge(std::function<void(CInstance* self, CInstance* challenge)> body, int frames = 1,
                                     std::function<void(const sim::SimStep&)> step = {}) {
    const std::string scenario = "{\"room\": \"rChallengeMode\", \"frames\": " + std::to_string(frames) +
                                 ", \"system\": {\"flow\": " + std::to_string(kOneComputerFlow) + "}}";
    gametest::Run run = RunGame(scenario, [&] { body(System(), First(obj::ChallengeMode)); }, step);
    EXPECT_EQ(run.code, 0) << run.error;
    return run.log;
}

double MoveValue(CInstance* challenge, int move) {
    return Builtin("ds_list_find_value", Real(challenge, kslVar_pointValues), move).Real();
}

int Heard(const std::vector<std::string>& log, double sound) {
    return Count(log, "playSoundAtLoopEffect " + Number(sound));
}

TEST(ChallengeMode, TheRoomStartsARunAgainstTheComputer) {
    InChallenge([](CInstance*, CInstance* challenge) {
        ASSERT_NE(challenge, nullptr);
        EXPECT_EQ(challenge->x, 224);
        EXPECT_EQ(challenge->y, 48);
        EXPECT_EQ(Real(challenge, kslVar_playerIndex), 1);
        EXPECT_EQ(Real(challenge, kslVar_points), 0);
        EXPECT_EQ(Real(challenge, kslVar_best), 0);
        EXPECT_EQ(Real(challenge, kslVar_tweenedPoints), 0);
        EXPECT_EQ(Real(challenge, kslVar_opponentColor), kSilver);
        EXPECT_EQ(Builtin("ds_list_size", Real(challenge, kslVar_pointValues)).Real(), 10);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(MoveValue(challenge, i), 100) << i;
        EXPECT_EQ(InstanceCount(obj::ShowChallengeScore), 1);
        // The mode's brain for player 2 at difficulty 1, besides the match's own.
        int mine = 0;
        for (CInstance* brain : All(obj::Brain)) {
            EXPECT_EQ(Real(brain, kslVar_playerIndex), 2);
            mine += Real(brain, kslVar_difficulty) == 1;
        }
        EXPECT_EQ(mine, 1);
        EXPECT_EQ(InstanceCount(obj::Match), 1);
        // Leaving frees the move values.
        const double values = Real(challenge, kslVar_pointValues);
        Builtin("instance_destroy", Id(challenge));
        EXPECT_FALSE(Builtin("ds_exists", values, 2).True());
    });
}

// Used again and again with no time to recover, a move scores 100, 50, 25,
// 12, 6, 3, 2, 1, 1; every other move gains a tenth up to 100. The
// computer's moves score nothing.
TEST(ChallengeMode, ARepeatedMoveWearsOff) {
    InChallenge([](CInstance* self, CInstance* challenge) {
        std::vector<double> awards;
        for (int i = 0; i < 10; ++i) {
            const double before = Real(challenge, kslVar_points);
            challengeMode_move_completed(self, self, 1, kMoveLunge, 100, 100);
            awards.push_back(Real(challenge, kslVar_points) - before);
            if (i == 0) {
                EXPECT_EQ(MoveValue(challenge, kMoveLunge), 50);
                for (int m = 1; m < 10; ++m) EXPECT_EQ(MoveValue(challenge, m), 100) << m;
            }
        }
        EXPECT_EQ(awards, (std::vector<double>{100, 50, 25, 12, 6, 3, 2, 1, 1, 1}));
        // Another move gains a tenth of its value each time LUNGE is used.
        challengeMode_move_completed(self, self, 1, kMoveKick, 100, 100);  // KICK 50
        challengeMode_move_completed(self, self, 1, kMoveLunge, 100, 100);
        EXPECT_EQ(MoveValue(challenge, kMoveKick), 55);
        const double points = Real(challenge, kslVar_points);
        challengeMode_move_completed(self, self, 2, kMovePunch, 100, 100);
        EXPECT_EQ(Real(challenge, kslVar_points), points);
        EXPECT_EQ(MoveValue(challenge, kMovePunch), 100);
    });
}

// A scored move shows its label where it was made in the player's colour,
// then its award, with the good sound.
TEST(ChallengeMode, AScoredMoveShowsItsLabelThenItsAward) {
    std::vector<std::string> log = InChallenge([](CInstance* self, CInstance*) {
        g_StandInLog->clear();
        challengeMode_move_completed(self, self, 1, kMoveParry, 120, 70);
        CInstance* popup = First(obj::ScorePopup);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->x, 120);
        EXPECT_EQ(Get(popup, kslVar_text).Text(), std::string("PARRY"));
        EXPECT_EQ(Get(popup, kslVar_text2).Text(), std::string("100"));
        EXPECT_EQ(Real(popup, kslVar_image_blend), getPlayerColor(self, self, 1));
    });
    EXPECT_EQ(Heard(log, snd::sfx8bitGood), 1);
}

TEST(ChallengeMode, EachMoveHasItsLabel) {
    const char* const labels[] = {"LUNGE", "SNAP", "KICK", "PUNCH", "SWEEP", "GUARD", "PARRY", "THROW", "DODGE"};
    InChallenge([&](CInstance* self, CInstance*) {
        for (int move = 0; move < 9; ++move) {
            EXPECT_EQ(waitingRoomGetPointString(self, self, move).Text(), std::string(labels[move]));
        }
        struct Case {
            double move;
            const char* label;
        } const cases[] = {{8.9, "DODGE"}, {0.5, "LUNGE"}, {9, "?"}, {-1, "?"}, {-0.5, "LUNGE"}, {100, "?"}};
        for (const Case& c : cases) {
            EXPECT_EQ(waitingRoomGetPointString(self, self, c.move).Text(), std::string(c.label)) << c.move;
        }
    });
}

// Each step on a multiple of 20 frames gives every value a point back, up
// to 100; a paused match, standing on such a frame, gives one every step.
TEST(ChallengeMode, ValuesRecoverOnMultiplesOf20Frames) {
    struct Case {
        double frame;
        int steps;
        double lunge;  // from 50
    } const cases[] = {{40, 1, 51}, {41, 1, 50}, {40, 3, 53}, {0, 2, 52}, {19, 5, 50}};
    for (const Case& c : cases) {
        InChallenge([&](CInstance* self, CInstance* challenge) {
            challengeMode_move_completed(self, self, 1, kMoveLunge, 100, 100);
            SetOf(obj::System, kslVar_frame, c.frame);
            for (int i = 0; i < c.steps; ++i) Event_Perform(challenge, challenge, EVENT_STEP, STEP_NORMAL);
            EXPECT_EQ(MoveValue(challenge, kMoveLunge), c.lunge) << c.frame << " x" << c.steps;
            EXPECT_EQ(MoveValue(challenge, kMoveKick), 100) << c.frame;
        });
    }
}

// The player's death ends the run: a new best shows NEW HIGHSCORE with its
// sound, anything else the reset sound; points and values start again and
// the computer drops to difficulty 0. The computer's death makes every
// brain 0.1 stronger and recolours its fencer.
TEST(ChallengeMode, DeathsEndTheRunOrStrengthenTheComputer) {
    struct Case {
        const char* what;
        double points, best;
        bool newBest;
    } const cases[] = {{"new best", 150, 100, true}, {"equal", 100, 100, false}, {"nothing", 0, 0, false}};
    for (const Case& c : cases) {
        std::vector<std::string> log = InChallenge([&](CInstance* self, CInstance* challenge) {
            challengeMode_move_completed(self, self, 1, kMoveSweep, 100, 100);
            Set(challenge, kslVar_points, c.points);
            Set(challenge, kslVar_best, c.best);
            for (CInstance* brain : All(obj::Brain)) Set(brain, kslVar_difficulty, 0.7);
            const int popups = InstanceCount(obj::ScorePopup);
            g_StandInLog->clear();
            challengeModeResetPointsForPlayer(self, self, 1);
            EXPECT_EQ(InstanceCount(obj::ScorePopup) - popups, c.newBest ? 1 : 0) << c.what;
            if (c.newBest) {
                CInstance* popup = All(obj::ScorePopup).back();
                EXPECT_EQ(Get(popup, kslVar_text).Text(), std::string("NEW HIGHSCORE"));
                EXPECT_EQ(Get(popup, kslVar_text2).Text(), std::string(""));
                EXPECT_EQ(Real(popup, kslVar_image_blend), kAqua);
                EXPECT_EQ(popup->x, cameraCenterX(self, self));
            }
            EXPECT_EQ(Real(challenge, kslVar_best), std::max(c.points, c.best)) << c.what;
            EXPECT_EQ(Real(challenge, kslVar_points), 0) << c.what;
            EXPECT_EQ(MoveValue(challenge, kMoveSweep), 100) << c.what;
            for (CInstance* brain : All(obj::Brain)) EXPECT_EQ(Real(brain, kslVar_difficulty), 0) << c.what;
            EXPECT_EQ(Real(challenge, kslVar_opponentColor), kSilver) << c.what;
        });
        EXPECT_EQ(Heard(log, snd::sfx8bitNewHighscore), c.newBest ? 1 : 0) << c.what;
        EXPECT_EQ(Heard(log, snd::sfx8bitReset), c.newBest ? 0 : 1) << c.what;
    }
    InChallenge([](CInstance* self, CInstance* challenge) {
        challengeModeResetPointsForPlayer(self, self, 1);
        challengeModeResetPointsForPlayer(self, self, 2);
        for (CInstance* brain : All(obj::Brain)) EXPECT_NEAR(Real(brain, kslVar_difficulty), 0.1, 1e-12);
        EXPECT_EQ(Real(challenge, kslVar_opponentColor),
                  Builtin("make_color_hsv", 0.1 * 255 / 6, 220, 255).Real());
        EXPECT_EQ(Real(challenge, kslVar_points), 0);
        EXPECT_EQ(InstanceCount(obj::ScorePopup), 0);
    });
}

// A sword the computer threw that strikes a wall is a DODGE for the player
// where the sword struck; the player's own sword is none.
TEST(ChallengeMode, TheComputersSwordInTheWallIsADodge) {
    struct Case {
        int32_t sword;
        double points;
    } const cases[] = {{obj::OrangeFlyingWeapon, 100}, {obj::YellowFlyingWeapon, 0}};
    for (const Case& c : cases) {
        InChallenge([&](CInstance*, CInstance* challenge) {
            CInstance* sword = Create(c.sword, 150, 120);
            Set(sword, kslVar_hspd, -4);
            Event_PerformUser(sword, sword, 0);
            EXPECT_EQ(Real(challenge, kslVar_points), c.points) << c.sword;
            CInstance* popup = First(obj::ScorePopup);
            ASSERT_EQ(popup != nullptr, c.points > 0);
            if (!popup) return;
            EXPECT_EQ(Get(popup, kslVar_text).Text(), std::string("DODGE"));
            EXPECT_EQ(popup->x, 150);
            EXPECT_EQ(popup->y, 120);
        });
    }
}

// Each step keeps fencers 35 pixels inside the room unless they are
// entering it, recolours the computer's fencer, holds the match's clock and
// right of way, clears pickups left too long and lets the shown score
// chase the real one: up 3, down 9.
TEST(ChallengeMode, ItsStepKeepsTheRoomInOrder) {
    InChallenge([](CInstance*, CInstance* challenge) {
        CInstance* yellow = First(obj::YellowPlayer);
        CInstance* orange = First(obj::OrangePlayer);
        ASSERT_NE(yellow, nullptr);
        ASSERT_NE(orange, nullptr);
        Set(yellow, kslVar_state, st::fencing);
        Set(yellow, kslVar_x, 10);
        Set(orange, kslVar_state, st::enteringScreen);
        Set(orange, kslVar_x, 310);
        Set(challenge, kslVar_opponentColor, 255);
        CInstance* match = First(obj::Match);
        Set(match, kslVar_leadingPlayerIndex, 2);
        Set(match, kslVar_countDownTimer, 5);
        CInstance* stale = Create(obj::PickupContainer, 100, 100);
        CInstance* fresh = Create(obj::PickupContainer, 200, 100);
        Set(stale, kslVar_counter, 361);
        Set(fresh, kslVar_counter, 360);
        const double staleId = Id(stale), freshId = Id(fresh);
        Set(challenge, kslVar_points, 10);
        Set(challenge, kslVar_tweenedPoints, 8);
        Event_Perform(challenge, challenge, EVENT_STEP, STEP_NORMAL);
        EXPECT_EQ(yellow->x, 35);
        EXPECT_EQ(orange->x, 310);
        EXPECT_EQ(RealOf(Real(orange, kslVar_flesh), kslVar_image_blend), 255);
        EXPECT_NE(RealOf(Real(yellow, kslVar_flesh), kslVar_image_blend), 255);
        EXPECT_EQ(Real(match, kslVar_leadingPlayerIndex), 0);
        EXPECT_EQ(Real(match, kslVar_countDownTimer), 36000);
        EXPECT_FALSE(Builtin("instance_exists", staleId).True());
        EXPECT_TRUE(Builtin("instance_exists", freshId).True());
        EXPECT_EQ(Real(challenge, kslVar_tweenedPoints), 10);
        Set(yellow, kslVar_x, 300);
        Set(challenge, kslVar_points, 0);
        std::vector<double> shown;
        for (int i = 0; i < 3; ++i) {
            Event_Perform(challenge, challenge, EVENT_STEP, STEP_NORMAL);
            shown.push_back(Real(challenge, kslVar_tweenedPoints));
        }
        EXPECT_EQ(shown, (std::vector<double>{1, 0, 0}));
        EXPECT_EQ(yellow->x, 285);
    });
}

// The best score under the view, centred on the bottom edge.
TEST(ChallengeMode, DrawsTheBestScore) {
    BuiltinSpy spy({"draw_text"});
    InChallenge([&](CInstance* self, CInstance* challenge) {
        Set(challenge, kslVar_best, 212);
        spy.Install();
        Event_Perform(challenge, challenge, EVENT_DRAW, 0);
        spy.Remove();
        ASSERT_EQ(spy.calls.size(), 1u);
        EXPECT_EQ(spy.calls[0], "draw_text " + Number(cameraCenterX(self, self)) + " " +
                                    Number(cameraBottom(self, self) - 2) + " BEST: 212");
    });
}

}  // namespace
