// The tutorial in its room, entered as the main menu enters it: the
// lessons' tests, the step from a passed lesson to the next, the set-ups of
// the lessons that have one, the fencers kept on the first screen, the
// controls button of the first lessons, and the two ways the tutorial ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "ai/BrainCore.h"
#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"
#include "modes/Flows.h"
#include "modes/TutorialLessons.h"

namespace {

using namespace gametest;
using namespace ksl;

// Runs `start` in rTutorial in the tutorial's flow once the room has
// started, with its Tutorial, and `step` after each engine step.
void InTutorial(std::function<void(CInstance* self, CInstance* tutorial)> start, int frames = 1,
                std::function<void(CInstance* tutorial, const sim::SimStep&)> step = {}) {
    const std::string scenario = "{\"room\": \"rTutorial\", \"frames\": " + std::to_string(frames) +
                                 ", \"system\": {\"flow\": " + std::to_string(kTutorialFlow) + "}}";
    gametest::Run run = RunGame(
        scenario, [&] { start(System(), First(obj::Tutorial)); },
        [&](const sim::SimStep& s) {
            if (step) step(First(obj::Tutorial), s);
        });
    EXPECT_EQ(run.code, 0) << run.error;
}

double Check(CInstance* tutorial, int i) { return Get(tutorial, kslVar_check, At(i)).Real(); }
std::vector<double> Checks(CInstance* tutorial) { return {Check(tutorial, 0), Check(tutorial, 1), Check(tutorial, 2)}; }
double Current(CInstance* tutorial) { return Real(tutorial, kslVar_currentMove); }
std::string Instruction(CInstance* tutorial, double move) {
    return Builtin("ds_map_find_value", Real(tutorial, kslVar_moveStrings), move).Text();
}
void EndStep(CInstance* tutorial) { Event_Perform(tutorial, tutorial, EVENT_STEP, STEP_END); }

TEST(Tutorial, TheRoomStartsTheFirstLessonAgainstTheComputer) {
    InTutorial([](CInstance*, CInstance* tutorial) {
        ASSERT_NE(tutorial, nullptr);
        EXPECT_EQ(tutorial->x, 112);
        EXPECT_EQ(tutorial->y, 8);
        const double moves = Real(tutorial, kslVar_moves);
        std::vector<double> order;
        for (int i = 0; i < Builtin("ds_list_size", moves).Int(); ++i) {
            order.push_back(Builtin("ds_list_find_value", moves, i).Real());
        }
        EXPECT_EQ(order, std::vector<double>(std::begin(kTutorialLessons), std::end(kTutorialLessons)));
        EXPECT_EQ(order, (std::vector<double>{7, 14, 15, 8, 3, 4, 16, 13, 17, 11, 10, 12, 18, 2, 1, 6}));
        EXPECT_EQ(Current(tutorial), 7);
        EXPECT_EQ(Checks(tutorial), (std::vector<double>{0, 0, 0}));
        EXPECT_EQ(Real(tutorial, kslVar_delay), 5);
        EXPECT_EQ(SystemVar(kslVar_flow), kTutorialFlow);
        EXPECT_EQ(InstanceCount(obj::Match), 1);
        ASSERT_EQ(InstanceCount(obj::Brain), 1);
        EXPECT_EQ(Real(First(obj::Brain), kslVar_playerIndex), 2);
        EXPECT_EQ(Get(tutorial, kslVar_alarm, At(0)).Real(), 180);
        // The room as placed: the finish line far to the right, no block of the tutorial's own.
        EXPECT_EQ(InstanceCount(obj::Block), 5);
        EXPECT_EQ(InstanceCount(obj::Doorway), 2);
        EXPECT_EQ(InstanceCount(obj::TutorialBlock), 0);
        ASSERT_NE(First(obj::TutorialFinishLine), nullptr);
        EXPECT_EQ(First(obj::TutorialFinishLine)->x, 736);
        // The instructions, with the input words as they are named.
        EXPECT_EQ(Instruction(tutorial, 7), "HOLD left OR right TO RUN");
        EXPECT_EQ(Instruction(tutorial, 18), "PRESS UP AND attack TO THROW YOUR SWORD");
        EXPECT_EQ(Instruction(tutorial, 11), "PRESS up AND down TO CHANGE YOUR SWORD HEIGHT");
        EXPECT_EQ(Instruction(tutorial, 6), "THAT'S IT! follow that arrow!");
        for (double move : kTutorialLessons) EXPECT_NE(Instruction(tutorial, move), "") << move;
        // Leaving frees the lists and stops the music.
        const double strings = Real(tutorial, kslVar_moveStrings);
        Builtin("instance_destroy", Id(tutorial));
        EXPECT_FALSE(Builtin("ds_exists", moves, 2).True());
        EXPECT_FALSE(Builtin("ds_exists", strings, 1).True());
    });
}

// Each lesson's test on the fencers as a frame leaves them: the flags it
// raises and whether the lesson is passed. Flags raised earlier stay.
TEST(Tutorial, EachLessonsTest) {
    constexpr double kNone = -1;
    struct Case {
        double move;
        double state, hspd, stance, weaponType;  // the player's
        double opponentState;                    // kNone: no opponent
        std::vector<double> checksBefore, checks;
        bool passed;
    } const cases[] = {
        {7, st::run, -3, 3, 2, kNone, {0, 0, 0}, {1, 0, 0}, false},
        {7, st::run, 3, 3, 2, kNone, {1, 0, 0}, {1, 1, 0}, true},
        {7, st::run, 2, 3, 2, kNone, {1, 0, 0}, {1, 0, 0}, false},  // not faster than 2
        {7, st::fencing, 3, 3, 2, kNone, {1, 0, 0}, {1, 0, 0}, false},
        {14, st::punching, 0, 3, 1, st::hitInFace, {0, 0, 0}, {1, 1, 0}, false},
        {14, st::unarmedStance, 0, 3, 1, 47, {1, 1, 0}, {1, 1, 1}, true},
        {14, st::punching, 0, 3, 1, kNone, {0, 0, 1}, {1, 0, 1}, false},
        {15, 69, 0, 3, 1, kNone, {0, 0, 0}, {0, 0, 0}, true},
        {15, st::punching, 0, 3, 1, 47, {0, 0, 0}, {0, 0, 0}, false},
        {8, st::dropDown, 0, 3, 1, kNone, {0, 0, 0}, {0, 0, 0}, true},
        {3, st::diveKickOver, 0, 3, 1, kNone, {0, 0, 0}, {0, 1, 0}, false},
        {3, st::diveKick, 0, 3, 1, kNone, {0, 1, 0}, {1, 1, 0}, true},
        {4, st::crawl, 0, 3, 1, kNone, {0, 0, 0}, {0, 0, 0}, true},
        {16, st::sweepKick, 0, 3, 1, kNone, {0, 0, 0}, {1, 0, 0}, false},
        {16, st::fencing, 0, 3, 1, st::trippingBackward, {1, 0, 0}, {1, 1, 0}, true},
        {13, st::fencing, 0, 3, 1, kNone, {0, 1, 0}, {1, 0, 0}, false},  // empty-handed: start over
        {13, st::fencing, 0, 3, 2, kNone, {1, 0, 0}, {1, 1, 0}, true},
        {13, st::enteringScreen, 0, 3, 2, kNone, {1, 0, 0}, {0, 1, 0}, false},  // walked in again
        {11, st::fencing, 0, st::loStance, 2, kNone, {1, 1, 0}, {1, 1, 1}, true},
        {11, st::fencing, 0, st::hiStance, 2, kNone, {0, 0, 0}, {1, 0, 0}, false},
        {10, st::lunging, 0, 3, 2, st::stabbedStanding, {0, 0, 0}, {0, 0, 0}, true},
        {10, st::lunging, 0, 3, 2, st::fencing, {0, 0, 0}, {0, 0, 0}, false},
        {10, st::lunging, 0, 3, 2, kNone, {0, 0, 0}, {0, 0, 0}, false},
        {12, st::fencing, 0, 3, 2, st::disarmed, {0, 0, 0}, {0, 0, 0}, true},
        {12, st::fencing, 0, 3, 2, kNone, {0, 0, 0}, {0, 0, 0}, false},
        {18, st::throwingWeapon, 0, 3, 2, kNone, {0, 0, 0}, {0, 0, 0}, true},
        {18, st::throwingWeaponMidAir, 0, 3, 2, kNone, {0, 0, 0}, {0, 0, 0}, true},
        {18, st::lunging, 0, 3, 2, kNone, {0, 0, 0}, {0, 0, 0}, false},
        {2, st::fencing, 0, 3, 2, st::fencing, {0, 1, 0}, {0, 1, 0}, true},  // a report for player 1
        {2, st::fencing, 0, 3, 2, st::fencing, {0, 0, 1}, {0, 0, 1}, false},
        {1, st::fencing, 0, 3, 2, kNone, {0, 0, 0}, {0, 0, 0}, true},
        {1, st::fencing, 0, 3, 2, st::fencing, {0, 0, 0}, {0, 0, 0}, false},
        {5, st::fencing, 0, 3, 2, kNone, {0, 0, 0}, {0, 0, 0}, false},  // never a lesson
    };
    for (const Case& c : cases) {
        InTutorial([&](CInstance* self, CInstance* tutorial) {
            CInstance* player = First(obj::YellowPlayer);
            CInstance* opponent = First(obj::OrangePlayer);
            ASSERT_NE(player, nullptr);
            ASSERT_NE(opponent, nullptr);
            Set(player, kslVar_state, c.state);
            Set(player, kslVar_hspd, c.hspd);
            Set(player, kslVar_stance, c.stance);
            SetOf(Real(player, kslVar_weapon), kslVar_type, c.weaponType);
            if (c.opponentState == kNone) {
                Builtin("instance_destroy", Id(opponent));
            } else {
                Set(opponent, kslVar_state, c.opponentState);
            }
            for (CInstance* brain : All(obj::Brain)) Set(brain, kslVar_personality, 0);
            for (int i = 0; i < 3; ++i) Set(tutorial, kslVar_check, c.checksBefore[i], At(i));
            Set(tutorial, kslVar_currentMove, c.move);
            tutorialTestLesson(tutorial, self, c.move, Id(player),
                               c.opponentState == kNone ? kNoone : Id(opponent));
            EXPECT_EQ(Checks(tutorial), c.checks) << c.move << " " << c.state;
            EXPECT_EQ(Real(tutorial, kslVar_COMPLETED_MOVE), c.passed ? 1 : 0) << c.move << " " << c.state;
            // The computer is told how to behave in each lesson but the last three.
            const bool told = c.move != 1 && c.move != 2 && c.move != 6 && c.move != 5;
            if (c.move == 2) {
                EXPECT_EQ(InstanceCount(obj::Brain), c.passed ? 0 : 1);
            } else {
                EXPECT_EQ(Real(First(obj::Brain), kslVar_personality), told ? ai::aiCharTutorialGetPunched : 0)
                    << c.move;
            }
            if (c.move == 1 && c.passed) EXPECT_EQ(MatchVar(kslVar_leadingPlayerIndex), 1);
        });
    }
}

// The thrown-swords lesson sets an armed opponent's brain to throw; the
// pick-up lesson takes any sword from the opponent.
TEST(Tutorial, TheOpponentThrowsOrLetsGoOfItsSword) {
    for (double move : {2.0, 13.0}) {
        InTutorial([&](CInstance* self, CInstance* tutorial) {
            CInstance* opponent = First(obj::OrangePlayer);
            ASSERT_NE(opponent, nullptr);
            SetOf(Real(opponent, kslVar_weapon), kslVar_type, 2);
            tutorialTestLesson(tutorial, self, move, Id(First(obj::YellowPlayer)), Id(opponent));
            if (move == 2) {
                EXPECT_EQ(Real(First(obj::Brain), kslVar_personality), ai::aiCharTutorialJustThrow);
                EXPECT_EQ(Real(First(obj::Brain), kslVar_action), ai::acThrowSword);
            } else {
                EXPECT_EQ(RealOf(Real(opponent, kslVar_weapon), kslVar_type), 1);
                EXPECT_EQ(InstanceCount(obj::DroppedWeapon), 1);
            }
        });
    }
}

// In the thrown-swords lesson an empty-handed opponent (its throw missed)
// is set to take up a sword; when none lies where it can reach one without
// passing the player, none is in the air and the player is not being
// struck down, a new sword falls on the opponent's side of the view (the
// player left of the centre: at 160 + 120).
TEST(Tutorial, TheThrownSwordsOpponentTakesUpASwordAgain) {
    struct Case {
        const char* what;
        std::vector<double> swords;  // lying at these x
        bool flying = false;         // a sword in the air
        double playerState = st::fencing;
        bool falls = false;
    } const cases[] = {
        {"a sword between the two", {150}},
        {"no sword anywhere", {}, false, st::fencing, true},
        {"only a sword behind the player", {40}, false, st::fencing, true},
        {"a sword in the air", {}, true},
        {"the player stabbed, his sword yet to fall", {}, false, st::stabbedStanding},
    };
    for (const Case& c : cases) {
        InTutorial([&](CInstance* self, CInstance* tutorial) {
            CInstance* player = First(obj::YellowPlayer);
            CInstance* opponent = First(obj::OrangePlayer);
            ASSERT_NE(opponent, nullptr);
            Set(player, kslVar_x, 100);
            Set(player, kslVar_state, c.playerState);
            Set(opponent, kslVar_x, 250);
            SetOf(Real(opponent, kslVar_weapon), kslVar_type, 1);
            for (double x : c.swords) {
                CInstance* sword = Create(obj::PickupContainer, x, 119);
                Set(sword, kslVar_x, x);
                Set(sword, kslVar_y, 119);
            }
            if (c.flying) Create(obj::OrangeFlyingWeapon, 200, 94);
            tutorialTestLesson(tutorial, self, 2, Id(player), Id(opponent));
            EXPECT_EQ(Real(First(obj::Brain), kslVar_action), ai::acFindWeapon) << c.what;
            EXPECT_EQ(InstanceCount(obj::DroppedWeapon), c.falls ? 1 : 0) << c.what;
            if (c.falls) EXPECT_EQ(First(obj::DroppedWeapon)->x, 280) << c.what;
        });
    }
}

// A lesson seen passed in one end step moves on in the fifth; the next
// instruction replaces the old one in the step after.
TEST(Tutorial, APassedLessonMovesOnInItsFifthEndStep) {
    InTutorial([](CInstance*, CInstance* tutorial) {
        Set(tutorial, kslVar_currentMove, 8);
        Set(tutorial, kslVar_moveCounter, 33);
        Set(tutorial, kslVar_check, 1, At(2));
        Set(tutorial, kslVar_COMPLETED_MOVE, 1);
        for (int i = 1; i <= 4; ++i) {
            EndStep(tutorial);
            EXPECT_EQ(Current(tutorial), 8) << i;
            EXPECT_EQ(Real(tutorial, kslVar_delay), 5 - i);
            EXPECT_EQ(Real(tutorial, kslVar_moveCounter), 0);
        }
        EXPECT_EQ(InstanceCount(obj::DialogBox), 1);
        EndStep(tutorial);
        EXPECT_EQ(Current(tutorial), 3);
        EXPECT_EQ(Real(tutorial, kslVar_COMPLETED_MOVE), 0);
        EXPECT_EQ(Real(tutorial, kslVar_delay), 5);
        EXPECT_EQ(Checks(tutorial), (std::vector<double>{0, 0, 0}));
        EXPECT_EQ(InstanceCount(obj::DialogBox), 0);
        EndStep(tutorial);
        EXPECT_EQ(InstanceCount(obj::DialogBox), 1);
        EXPECT_EQ(Real(tutorial, kslVar_moveCounter), 1);
    });
}

// The set-ups of the lessons that have one: a sword falls on the far side
// of the view and an armed player loses his (13); the blocks go and the
// crowd cheers at the finish (6); the right of way is nobody's (1).
TEST(Tutorial, TheLessonsThatNeedOneGetASetUp) {
    struct Case {
        double before, playerX;
        double swordX;  // -1: no sword falls
    } const cases[] = {{16, 200, 40}, {16, 100, 280}, {17, 100, -1}, {2, 100, -1}, {1, 100, -1}};
    for (const Case& c : cases) {
        InTutorial([&](CInstance*, CInstance* tutorial) {
            CInstance* player = First(obj::YellowPlayer);
            player->x = c.playerX;
            SetOf(Real(player, kslVar_weapon), kslVar_type, 2);
            Builtin("instance_create", 100, 100, obj::TutorialBlock);
            SetOf(obj::Match, kslVar_leadingPlayerIndex, 2);
            Set(tutorial, kslVar_currentMove, c.before);
            Set(tutorial, kslVar_delay, 1);
            Set(tutorial, kslVar_COMPLETED_MOVE, 1);
            EndStep(tutorial);
            const double now = Current(tutorial);
            EXPECT_EQ(InstanceCount(obj::DroppedWeapon), c.swordX < 0 ? 0 : 2) << now;  // with the player's own
            if (c.swordX >= 0) {
                bool fell = false;
                for (CInstance* sword : All(obj::DroppedWeapon)) fell |= sword->x == c.swordX && sword->y <= 1;
                EXPECT_TRUE(fell) << c.playerX;
                EXPECT_EQ(Real(player, kslVar_nextState), st::disarmed);
                EXPECT_EQ(RealOf(Real(player, kslVar_weapon), kslVar_type), 1);
            }
            EXPECT_EQ(InstanceCount(obj::TutorialBlock), now == 6 ? 0 : 1);
            bool cheering = false;  // besides the crowd's own
            for (CInstance* cheer : All(obj::CheerControl)) cheering |= cheer->x == 672 && cheer->y == 92;
            EXPECT_EQ(cheering, now == 6);
            if (now == 1) EXPECT_EQ(MatchVar(kslVar_leadingPlayerIndex), 0);
        });
    }
}

// In the lessons the camera stays on the first screen, the right of way is
// nobody's, the fencers stay 8 pixels inside the view and the clocks never
// run out; in the final run the match has them.
TEST(Tutorial, TheLessonsKeepToTheFirstScreen) {
    for (double move : {14.0, 6.0}) {
        InTutorial([&](CInstance*, CInstance* tutorial) {
            Set(tutorial, kslVar_currentMove, move);
            SetOf(obj::Match, kslVar_leadingPlayerIndex, 1);
            SetOf(obj::Match, kslVar_countDownTimer, 3);
            CInstance* player = First(obj::YellowPlayer);
            player->x = 500;
            Builtin("instance_create", 100, 100, obj::CheerControl);
            const int cheers = InstanceCount(obj::CheerControl);
            EndStep(tutorial);
            EXPECT_EQ(MatchVar(kslVar_countDownTimer), 36000);
            EXPECT_EQ(MatchVar(kslVar_spawnTimer), 100);
            if (move == 6) {
                EXPECT_EQ(MatchVar(kslVar_leadingPlayerIndex), 1);
                EXPECT_EQ(player->x, 500);
                EXPECT_EQ(InstanceCount(obj::CheerControl), cheers);
            } else {
                EXPECT_EQ(MatchVar(kslVar_leadingPlayerIndex), 0);
                EXPECT_EQ(cameraLeft(tutorial, tutorial), 0);
                EXPECT_EQ(player->x, cameraRight(tutorial, tutorial) - 8);
                EXPECT_EQ(InstanceCount(obj::CheerControl), 0);
            }
        });
    }
}

// A missing player comes back at once, armed, except in the final run; a
// missing opponent walks in from off the screen on the next frame that is
// a multiple of 60, armed only in the disarm and thrown-swords lessons,
// and never in the first lesson or the final run.
TEST(Tutorial, MissingFencersComeBack) {
    struct Case {
        double move, frame;
        bool player, opponent;
        double opponentWeapon;
    } const cases[] = {{14, 120, true, true, 1}, {12, 60, true, true, 2}, {2, 0, true, true, 2},
                       {14, 121, true, false, 0}, {7, 120, true, false, 0}, {6, 120, false, false, 0}};
    for (const Case& c : cases) {
        InTutorial([&](CInstance*, CInstance* tutorial) {
            Builtin("instance_destroy", Id(First(obj::YellowPlayer)));
            Builtin("instance_destroy", Id(First(obj::OrangePlayer)));
            Set(tutorial, kslVar_currentMove, c.move);
            SetOf(obj::System, kslVar_frame, c.frame);
            EndStep(tutorial);
            ASSERT_EQ(InstanceCount(obj::YellowPlayer), c.player ? 1 : 0) << c.move;
            if (c.player) {
                CInstance* player = First(obj::YellowPlayer);
                EXPECT_EQ(player->x, 32);
                EXPECT_EQ(RealOf(Real(player, kslVar_weapon), kslVar_type), 2);
            }
            ASSERT_EQ(InstanceCount(obj::OrangePlayer), c.opponent ? 1 : 0) << c.move << " " << c.frame;
            if (c.opponent) {
                CInstance* opponent = First(obj::OrangePlayer);
                EXPECT_EQ(opponent->x, 336);
                EXPECT_EQ(RealOf(Real(opponent, kslVar_weapon), kslVar_type), c.opponentWeapon);
                EXPECT_EQ(Real(opponent, kslVar_nextState), st::enteringScreen);
            }
        });
    }
}

// 180 frames in, a player still in the first three lessons is offered the
// controls screen; from the sixth lesson on the button and its pointer go.
TEST(Tutorial, TheControlsButtonIsOfferedInTheFirstLessons) {
    for (double move : {15.0, 8.0}) {
        InTutorial([&](CInstance*, CInstance* tutorial) {
            Set(tutorial, kslVar_currentMove, move);
            Set(tutorial, kslVar_alarm, 1, At(0));
        }, 2, [&](CInstance*, const sim::SimStep& s) {
            if (s.step == 1) EXPECT_EQ(InstanceCount(obj::ConfigureControlsButton), move == 15 ? 1 : 0) << move;
        });
    }
    InTutorial([](CInstance*, CInstance* tutorial) {
        Builtin("instance_create", 0, 0, obj::ConfigureControlsButton);  // which makes its pointer
        for (double move : {3.0, 4.0}) {  // the fifth lesson and the sixth
            Set(tutorial, kslVar_currentMove, move);
            EndStep(tutorial);
            EXPECT_EQ(InstanceCount(obj::ConfigureControlsButton), move == 3 ? 1 : 0) << move;
            EXPECT_EQ(InstanceCount(obj::Cursor) > 0, move == 3) << move;
        }
    });
}

// When the final run's lesson is passed the list starts over and the
// tutorial ends: the title flow, no match, and the main menu, without the
// tutorial's music. (The finish line's end is in the last lessons' run.)
TEST(Tutorial, TheTutorialEndsInTheMainMenu) {
    double room = -1, sound = -1;
    InTutorial([&](CInstance*, CInstance* tutorial) {
        sound = Real(tutorial, kslVar_sound);
        Set(tutorial, kslVar_currentMove, 6);
        Set(tutorial, kslVar_moveCounter, 241);
    }, 8, [&](CInstance*, const sim::SimStep& s) {
        if (s.step == 4) {
            EXPECT_EQ(SystemVar(kslVar_flow), kTitleFlow);
            EXPECT_EQ(InstanceCount(obj::Match), 0);
        }
        room = Real(System(), kslVar_room);
        if (room == rm::rMainMenu) EXPECT_FALSE(Builtin("audio_is_playing", sound).True());
    });
    EXPECT_EQ(room, rm::rMainMenu);
}

}  // namespace
