// The actions, each from a small fixture: how a step ends it and what it
// leaves in the grid, and the sequences of presses that some make step
// after step.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/ai/ActionFixture.h"

namespace {

using namespace aitest;
using namespace ksl::ai;

using Arrange = std::function<void(ActionScene&)>;

// Changes the type of the weapon instance the fencer refers to and leaves the fencer's own weapon
// variable alone, so it has to run on a fencer who already has a weapon. The other fencer stays
// armed unless it is passed in as well.
void Bare(CInstance* man) { SetOf(Real(man, kslVar_weapon), kslVar_type, 1); }
// A sword to pick up at (x, y), where its creation would move it from.
void Pickup(double x, double y) {
    CInstance* sword = Create(obj::PickupContainer, x, y);
    // Nothing is returned and the brain is not told of the sword, so a case that uses this tests
    // whether the action finds the pickup by itself. The flying swords further down differ: their
    // id is written into the brain.
    Set(sword, kslVar_x, x);
    Set(sword, kslVar_y, y);
}
// Only the ground flag and the vertical speed change; y stays as it was, so a case that depends on
// height must set y too. Speeds above 0 fall and speeds below 0 rise, and y grows downward.
void InAir(CInstance* man, double vspd = 0) {
    Set(man, kslVar_onGround, 0);
    Set(man, kslVar_vspd, vspd);
}

// One action from a fixture, run for a number of steps (the grid held
// before its first), and how it ends.
struct Ending {
    // Printed with each failed expectation, since all cases of a table share the same expectation
    // lines and the line number alone would not tell them apart.
    const char* what;
    double action;
    Arrange setup;
    int steps;
    // The two go together: in these tables a failing action is expected to be completed as well,
    // while completed without failed means it ended normally.
    bool completed, failed;
    // The buttons after the last step only, in the order left, right, up, down, jump, attack, with
    // 1 for down. A case of several steps does not check the grids in between; the Sequences test
    // does that.
    Grid grid;
    // The defaulted fields stand last because the cases are filled in by position. A case that
    // names a player must therefore write out the held grid too, even when it is kNone.
    Grid held = kNone;
    double player = 1;
};

// Builds a new scene for each case, so nothing a case changes on the fencers or the brain is
// carried over through the scene object. It uses EXPECT and not ASSERT, so one wrong case does not
// hide the results of those after it.
void Check(const std::vector<Ending>& cases) {
    for (const Ending& c : cases) {
        ActionScene s(c.player);
        s.Start(c.action);
        // The order matters: the grid is laid down after Start, so starting the action cannot
        // disturb it, and the setup runs last, so that it can override what both left behind, such
        // as a counter moved close to a time limit.
        Hold(s.brain, c.held);
        c.setup(s);
        for (int i = 0; i < c.steps; ++i) s.Step();
        EXPECT_EQ(s.Completed(), c.completed) << c.what;
        EXPECT_EQ(s.Failed(), c.failed) << c.what;
        EXPECT_EQ(s.Buttons(), c.grid) << c.what;
    }
}

// Right and down stay 0 because they are the opposites of the held left and up. Starting from this
// grid tells an action that leaves the buttons alone (same grid) from one that lets go of them
// (kNone) or presses its own.
constexpr Grid kAllHeld{1, 0, 1, 0, 1, 1};  // left, up, jump and attack down
// What is left of kAllHeld when an action lets go of left, up and jump but does not touch attack.
constexpr Grid kAttackKept = kA;

// The fencer stands at x 100, so the opponent's x less 100 is the distance: 100 gives 0 and a step
// left, 220 gives 120 and success. Time limits are reached by setting the counter to 181, not by
// running the steps. The step in which getting close fails still leaves right pressed, so a
// failure does not imply an empty grid.
TEST(Actions, Spacing) {
    InPlayground([] {
        Check({
            {"approach without an opponent fails", acApproachEdge, [](ActionScene& s) { s.Gone(s.foe); }, 1, true,
             true, kNone, kAllHeld},
            // No floor here: the edge is reached at once, the stance already the middle one.
            {"approach at the edge succeeds", acApproachEdge, [](ActionScene&) {}, 1, true, false, kNone, kAllHeld},
            {"back off at the opponent's x goes left", acBackOff, [](ActionScene& s) { Set(s.foe, kslVar_x, 100); },
             1, false, false, kL},
            {"back off 120 away succeeds", acBackOff, [](ActionScene& s) { Set(s.foe, kslVar_x, 220); }, 1, true,
             false, kNone},
            {"step back without a ledge fails after 180 steps", acStepBackFromLedge,
             [](ActionScene& s) { s.Counter(181); }, 1, true, true, kNone},
            {"guarded back-off without an opponent succeeds", acBackOffGuarded,
             [](ActionScene& s) { s.Gone(s.foe); }, 1, true, false, kNone},
            {"getting close in the air walks on", acGetRatherClose,
             [](ActionScene& s) { Set(s.foe, kslVar_x, 150), InAir(s.me); }, 1, false, false, kR},
            {"getting close fails past 180 steps, walking", acGetRatherClose, [](ActionScene& s) { s.Counter(181); },
             1, true, true, kR},
        });
    });
}

// The three dive kick cases go on, fail and succeed, yet leave the same grid of left and up: the
// back-step is pressed whatever the outcome, so moving the checks ahead of the presses would break
// the last two.
TEST(Actions, Defensive) {
    InPlayground([] {
        Check({
            // Beat 2: the back-step's divisor is 1; the first step is on the
            // beat, so the stance is raised (up).
            {"blocking a dive kick steps back under the jump", acBlockDiveKick,
             [](ActionScene& s) { Set(s.brain, kslVar_beat, 2), InAir(s.foe); }, 1, false, false,
             {1, 0, 1, 0, 0, 0}},
            {"blocking a dive kick bare-handed fails after its back-step", acBlockDiveKick,
             [](ActionScene& s) { Bare(s.me), InAir(s.foe); }, 1, true, true, {1, 0, 1, 0, 0, 0}},
            {"blocking a dive kick: the opponent has landed", acBlockDiveKick, [](ActionScene&) {}, 1, true, false,
             {1, 0, 1, 0, 0, 0}},
            {"no flying sword: done, the buttons as they were", acBlockThrownSword, [](ActionScene&) {}, 1, true,
             false, kAllHeld, kAllHeld},
            {"bare-handed, a low sword 64 away: nothing", acBlockThrownSword,
             [](ActionScene& s) {
                 // The sword at x 164 is exactly 64 from the fencer at 100, which is not yet near
                 // enough for a jump. The held buttons are let go of all the same, so "nothing"
                 // here means an empty grid and not an untouched one.
                 Bare(s.me);
                 Set(s.brain, kslVar_flyingSword, Id(Create(obj::OrangeFlyingWeapon, 164, 150)));
             },
             1, false, false, kNone, kAllHeld},
            {"bare-handed, a high sword: duck", acBlockThrownSword,
             [](ActionScene& s) {
                 Bare(s.me);
                 // Same distance of 64 as the low sword above, but y 130 is 20 higher than 150.
                 // The height alone brings the duck, with no need for the sword to be nearer.
                 Set(s.brain, kslVar_flyingSword, Id(Create(obj::OrangeFlyingWeapon, 164, 130)));
             },
             1, false, false, {0, 0, 0, 1, 0, 0}},
            {"bare-handed, a low sword near: jump", acBlockThrownSword,
             [](ActionScene& s) {
                 Bare(s.me);
                 // One unit closer than the first case: 163 - 100 = 63 is below 64, so the low
                 // sword is now jumped. The pair pins the limit as strictly less than 64.
                 Set(s.brain, kslVar_flyingSword, Id(Create(obj::OrangeFlyingWeapon, 163, 150)));
             },
             1, false, false, kJ},
        });
    });
}

// Expected grids show how far each step gets. Skidding, being knocked down and a standing opponent
// end the action before any press, so kAllHeld survives. Falling below the opponent (y 160 against
// 150) ends it too, but only after right and jump have been pressed. Rising at y 140 with the
// opponent 10 away adds the attack that makes the kick.
TEST(Actions, DiveKickAndFinishing) {
    InPlayground([] {
        Check({
            {"already skidding, no opponent: done", acDiveKick,
             [](ActionScene& s) { Set(s.me, kslVar_state, st::DiveKickSkid), s.Gone(s.foe); }, 1, true, false,
             kAllHeld, kAllHeld},
            {"falling below the opponent: the chance is over", acDiveKick,
             [](ActionScene& s) { InAir(s.me, 2), Set(s.me, kslVar_y, 160); }, 1, true, false, {0, 1, 0, 0, 1, 0}},
            {"within 32 of the point over the opponent: kick", acDiveKick,
             [](ActionScene& s) { InAir(s.me, -2), Set(s.me, kslVar_y, 140), Set(s.foe, kslVar_x, 110); }, 1,
             false, false, {0, 1, 0, 0, 1, 1}},
            {"finishing while knocked down fails", acFinishHim,
             [](ActionScene& s) { Set(s.me, kslVar_state, kKnockedDown); }, 1, true, true, kAllHeld, kAllHeld},
            {"finishing a standing opponent: done", acFinishHim, [](ActionScene&) {}, 1, true, false, kAllHeld,
             kAllHeld},
            {"finishing from afar walks up, attack kept", acFinishHim,
             [](ActionScene& s) { Set(s.foe, kslVar_state, kKnockedDown); }, 1, false, false, {0, 1, 0, 0, 0, 1},
             kAllHeld},
        });
    });
}

// The same wall-running state gives opposite results for attack: climbing lets go of it and
// presses right, while getting off the wall keeps it and drops the rest. The failure in state 62
// also comes after the presses, since right and jump are down in its grid.
TEST(Actions, WallWeaponAndTaunt) {
    InPlayground([] {
        Check({
            {"climbing off a wall: done, nothing changed", acClimbWall, [](ActionScene&) {}, 1, true, false,
             kAllHeld, kAllHeld},
            {"climbing, hanging on the edge: one tap of jump, done", acClimbWall,
             [](ActionScene& s) { Set(s.me, kslVar_state, st::hangingOnEdge); }, 1, true, false,
             {0, 1, 0, 0, 1, 0}},
            {"climbing fails in state 62", acClimbWall, [](ActionScene& s) { Set(s.me, kslVar_state, 62); }, 1, true,
             true, {0, 1, 0, 0, 1, 0}},
            {"running up the wall: forward only, attack let go", acClimbWall,
             [](ActionScene& s) { Set(s.me, kslVar_state, st::runUpWall); }, 1, false, false, kR, kAllHeld},
            {"finding a weapon with one in hand: done, untouched", acFindWeapon, [](ActionScene&) {}, 1, true, false,
             kAllHeld, kAllHeld},
            {"finding a weapon where none lies fails", acFindWeapon, [](ActionScene& s) { Bare(s.me); }, 1, true,
             true, kNone, kAllHeld},
            {"finding a weapon at the fencer's x, no opponent: crouch and run right", acFindWeapon,
             [](ActionScene& s) { Bare(s.me), Pickup(100, 150), s.Gone(s.foe); }, 1, false, false,
             {0, 1, 0, 1, 0, 0}},
            {"getting off a wall keeps attack", acGetOffWall,
             [](ActionScene& s) { Set(s.me, kslVar_state, st::runUpWall); }, 1, false, false, kAttackKept, kAllHeld},
            {"off the wall: done", acGetOffWall, [](ActionScene&) {}, 1, true, false, kAllHeld, kAllHeld},
            {"hopping stands in a crouch for eight steps", acBunnyHopTaunt,
             [](ActionScene& s) { Set(s.brain, kslVar_beat, 7), SeedDrawing(10, 100); }, 8, false, false,
             {0, 0, 0, 1, 1, 0}, kAllHeld},
            {"hopping ends past 60 steps, a hop tapped", acBunnyHopTaunt, [](ActionScene& s) { s.Counter(61); }, 1,
             true, false, {0, 0, 0, 1, 1, 0}},
        });
    });
}

// In the guarding and opening cases left, up and jump are let go of even when the action ends in
// its first step; attack alone is kept. The lunge, by contrast, ends without touching any button
// once the fencer is in the lunging state.
TEST(Actions, Fencing) {
    InPlayground([] {
        Check({
            {"guarding against bare hands: done at once, attack kept", acGuard,
             [](ActionScene& s) { Bare(s.foe); }, 1, true, false, kAttackKept, kAllHeld},
            {"guarding while lunging fails", acGuard, [](ActionScene& s) { Set(s.me, kslVar_state, st::lunging); },
             1, true, true, kAttackKept, kAllHeld},
            {"looking for an opening while lunging fails", acLookForOpening,
             [](ActionScene& s) { Set(s.me, kslVar_state, st::lunging); }, 1, true, true, kAttackKept, kAllHeld},
            {"looking for an opening, low, the opponent in the air: done", acLookForOpening,
             [](ActionScene& s) {
                 Set(s.me, kslVar_stance, st::loStance), InAir(s.foe);
                 // Set directly on the brain because the footwork follows the state's counter. At
                 // 1 it adds no press, which leaves the kept attack as the whole expected grid.
                 Set(s.brain, kslVar_stateCounter, 1);  // footwork off its beat
             },
             1, true, false, kAttackKept, kAllHeld},
            {"lunging: done once the fencer lunges", acLunge,
             [](ActionScene& s) { Set(s.me, kslVar_state, st::lunging); }, 1, true, false, kAllHeld, kAllHeld},
        });
    });
}

TEST(Actions, Attacks) {
    InPlayground([] {
        Check({
            {"punching with a sword about: done, untouched", acPunch, [](ActionScene& s) { Bare(s.me); }, 1, true,
             false, kAllHeld, kAllHeld},
            {"punching in the air fails", acPunch, [](ActionScene& s) { InAir(s.me); }, 1, true, true, kAllHeld,
             kAllHeld},
            {"punching 28 away walks up, attack untouched", acPunch,
             [](ActionScene& s) { Bare(s.me), Bare(s.foe), Set(s.foe, kslVar_x, 128); }, 1, false, false,
             {0, 1, 0, 0, 0, 1}, kAllHeld},
            {"a kick 64 away goes on", acKick, [](ActionScene& s) { Set(s.foe, kslVar_x, 164); }, 1, false, false,
             kNone, kAllHeld},
            {"a kick past 64: done", acKick, [](ActionScene& s) { Set(s.foe, kslVar_x, 164.1); }, 1, true, false,
             kNone, kAllHeld},
            {"a kick in the air: done", acKick, [](ActionScene& s) { InAir(s.me), Set(s.foe, kslVar_x, 120); }, 1,
             true, false, kNone},
            // Down lets go of up; attack, held, is tapped up.
            {"sweeping an opponent in the air fails, yet closes in", acSweepKick,
             [](ActionScene& s) { InAir(s.foe), Set(s.foe, kslVar_x, 120); }, 1, true, true, {0, 1, 0, 1, 0, 0},
             kAllHeld},
            {"sweeping a low sword fails, up kept", acSweepKick,
             [](ActionScene& s) { Set(s.foe, kslVar_stance, st::loStance); }, 1, true, true, {0, 0, 1, 0, 0, 0},
             kAllHeld},
            {"throwing with nothing in hand: done, up held", acThrowSword, [](ActionScene& s) { Bare(s.me); }, 1,
             true, false, {0, 0, 1, 0, 1, 1}, kAllHeld},
            {"throwing on one level: up and attack", acThrowSword, [](ActionScene&) {}, 1, false, false,
             {0, 0, 1, 0, 0, 1}},
            {"a brawler throws standing at a higher opponent", acThrowSword,
             [](ActionScene& s) {
                 // At y 100 the opponent is 50 higher than the fencer. Jump is held beforehand so
                 // that the grid proves it is let go of: only up and attack remain.
                 Set(s.brain, kslVar_personality, aiCharBrawlOnly), Set(s.foe, kslVar_y, 100);
             },
             1, false, false, {0, 0, 1, 0, 0, 1}, kJ},
        });
    });
}

// Positions are relative to the fencer at (100, 150). A sword at x 50 is 50 behind and is run to,
// one at 70 is 30 behind and adds down, and one at y 134 is 16 higher and is passed over. For the
// wall, y 146.5 is only 3.5 higher and counts as the same level. An opponent at 189 is 89 away,
// inside the limit of 90.
TEST(Actions, Running) {
    InPlayground([] {
        Check({
            {"to the goal, player 2 runs left", acRunToGoal, [](ActionScene&) {}, 1, false, false, kL, kNone, 2},
            {"to the goal, bare-handed, a sword 50 behind: toward it", acRunToGoal,
             [](ActionScene& s) { Bare(s.me), Pickup(50, 150); }, 1, false, false, kL},
            {"to the goal, a sword 30 behind: crouch for it", acRunToGoal,
             [](ActionScene& s) { Bare(s.me), Pickup(70, 150); }, 1, false, false,
             {1, 0, 0, 1, 0, 0}},
            {"to the goal, a sword 16 higher is ignored", acRunToGoal,
             [](ActionScene& s) { Bare(s.me), Pickup(70, 134); }, 1, false, false, kR},
            {"to the goal, armed, swords are ignored", acRunToGoal,
             [](ActionScene&) { Pickup(70, 150); }, 1, false, false, kR},
            {"toward the opponent within 90: done", acRunTowardOpponent,
             [](ActionScene& s) { Set(s.foe, kslVar_x, 189); }, 1, true, false, kNone},
            {"toward no opponent fails", acRunTowardOpponent, [](ActionScene& s) { s.Gone(s.foe); }, 1, true, true,
             kNone},
            {"at a wall, one level: fails", acRunAtWall, [](ActionScene& s) { Set(s.foe, kslVar_y, 146.5); }, 1,
             true, true, kNone},
            {"at a wall, the opponent on a log: fails", acRunAtWall,
             [](ActionScene& s) { Set(s.foe, kslVar_y, 100), Set(s.foe, kslVar_onLog, 1); }, 1, true, true, kNone},
            {"at a wall higher up: runs", acRunAtWall, [](ActionScene& s) { Set(s.foe, kslVar_y, 100); }, 1, false,
             false, kR},
            {"out of a log, not in one: done", acRunOutOfLog, [](ActionScene&) {}, 1, true, false, kNone},
            {"out of a log, no log under the opponent: fails", acRunOutOfLog,
             [](ActionScene& s) { Set(s.me, kslVar_inLog, 1); }, 1, true, true, kNone},
            {"to death, leading oneself: fails", acRunToDeath,
             [](ActionScene&) { SetOf(obj::Match, kslVar_leadingPlayerIndex, 1); }, 1, true, true, kNone},
            {"to death past 60 steps: fails", acRunToDeath,
             [](ActionScene& s) { SetOf(obj::Match, kslVar_leadingPlayerIndex, 2), s.Counter(61); }, 1, true, true,
             kNone},
            {"to death on the state's beat: right and jump", acRunToDeath,
             [](ActionScene&) { SetOf(obj::Match, kslVar_leadingPlayerIndex, 2); }, 1, false, false,
             {0, 1, 0, 0, 1, 0}},
            {"to death off the state's beat: right", acRunToDeath,
             [](ActionScene& s) {
                 // The opponent leads, as in the case before it; only the state counter differs.
                 // At 3 the step is off the beat, so right is pressed without the jump.
                 SetOf(obj::Match, kslVar_leadingPlayerIndex, 2), Set(s.brain, kslVar_stateCounter, 3);
             },
             1, false, false, kR},
        });
    });
}

// Jumping over requires that the fencer leads (index 1 for player 1), the reverse of running to
// death, which fails in that situation. Getting up while already up reports no completion, because
// the action removes itself instead, but it still lets go of every held button.
TEST(Actions, EvasiveAndWaiting) {
    InPlayground([] {
        Check({
            {"jumping over: not leading fails", acJumpOverOtherPlayer, [](ActionScene&) {}, 1, true, true, kNone},
            {"jumping over: the opponent behind, done", acJumpOverOtherPlayer,
             [](ActionScene& s) { SetOf(obj::Match, kslVar_leadingPlayerIndex, 1), Set(s.foe, kslVar_x, 50); }, 1,
             true, false, kNone},
            {"jumping over, falling: right after 240 steps, and the kick", acJumpOverOtherPlayer,
             [](ActionScene& s) { SetOf(obj::Match, kslVar_leadingPlayerIndex, 1), InAir(s.me, 2), s.Counter(241); },
             1, false, false, {0, 1, 0, 0, 0, 1}},
            {"jumping over, falling, a brain without dive kicks", acJumpOverOtherPlayer,
             [](ActionScene& s) {
                 SetOf(obj::Match, kslVar_leadingPlayerIndex, 1), InAir(s.me, 2), s.Counter(241);
                 // The setup is otherwise that of the case above, so the missing attack in the
                 // grid comes from the personality alone. The counter of 241 makes the press of
                 // right certain, where an earlier step would roll for it.
                 Set(s.brain, kslVar_personality, aiCharNoDiveKick);
             },
             1, false, false, kR},
            {"rolling under, close and crouched: goes on, untouched", acRollUnderOtherPlayer,
             [](ActionScene& s) { Set(s.foe, kslVar_x, 130), Set(s.me, kslVar_state, st::crawl); }, 1, false,
             false, kAllHeld, kAllHeld},
            {"rolling under, apart and crouched: done", acRollUnderOtherPlayer,
             [](ActionScene& s) { Set(s.me, kslVar_state, st::crawl); }, 1, true, false, kAllHeld, kAllHeld},
            {"rolling under in the air: done", acRollUnderOtherPlayer, [](ActionScene& s) { InAir(s.me); }, 1, true,
             false, kAllHeld, kAllHeld},
            {"jumping back at the opponent's x goes left", acJumpBackToSafety,
             [](ActionScene& s) { Set(s.foe, kslVar_x, 100); }, 1, false, false, {1, 0, 0, 0, 1, 0}},
            {"jumping back, no opponent, standing still: left", acJumpBackToSafety,
             [](ActionScene& s) { s.Gone(s.foe); }, 1, false, false, {1, 0, 0, 0, 1, 0}},
            {"jumping back, on the ground after 21 steps: fails", acJumpBackToSafety,
             [](ActionScene& s) { s.Counter(21); }, 1, true, true, kL},
            {"getting up when up: the action clears itself", acGetUp, [](ActionScene&) {}, 1, false, false, kNone,
             kAllHeld},
            {"getting up, leading, the opponent 40 to the right: left stays", acGetUp,
             [](ActionScene& s) {
                 Set(s.me, kslVar_state, kKnockedDown), SetOf(obj::Match, kslVar_leadingPlayerIndex, 1);
                 // 140 - 100 = 40 is too close to get up toward the opponent, so left stays
                 // pressed; at 48 in the next case the grid turns to right and up. Both set the
                 // counter to 61, so the distance is the only difference between them.
                 Set(s.foe, kslVar_x, 140), s.Counter(61);
             },
             1, false, false, kL},
            {"getting up, leading, the opponent 48 away: right and up", acGetUp,
             [](ActionScene& s) {
                 Set(s.me, kslVar_state, kKnockedDown), SetOf(obj::Match, kslVar_leadingPlayerIndex, 1);
                 Set(s.foe, kslVar_x, 148), s.Counter(61);
             },
             1, false, false, {0, 1, 1, 0, 0, 0}},
            {"getting up with a sword flying at it: stays down", acGetUp,
             [](ActionScene& s) {
                 Set(s.me, kslVar_state, kKnockedDown), s.Counter(61);
                 // The sword hangs 50 to the right at the fencer's own height. The counter is 61
                 // as in the cases above, yet no button is pressed, so the flying sword outweighs
                 // the time already spent on the ground.
                 Set(s.brain, kslVar_flyingSword, Id(Create(obj::OrangeFlyingWeapon, 150, 150)));
             },
             1, false, false, kNone},
            {"waiting on the ground: done at once", acWaitUntilOnGround, [](ActionScene&) {}, 1, true, false, kNone,
             kAllHeld},
        });
    });
}

// Presses step after step: taps alternate, holds last, and the steps an
// action ends in.
TEST(Actions, Sequences) {
    // Each list must be long enough to show the rhythm it checks. The punch needs nine grids:
    // attack is down in steps 1 to 4, up in 5 to 8 and down again in 9, with right held
    // throughout. A shorter list would miss the second press.
    InPlayground([] {
        struct Case {
            const char* what;
            double action;
            Arrange setup;
            // Its length also sets how many steps the case runs.
            std::vector<Grid> grids;  // after each step
            int endsAt;               // the step (from 1) that completes it; 0: never
            bool failed;
            // Lets a case change the scene partway. The lunge uses it to put the fencer into the
            // lunging state once the counter reads 3, so the fourth step completes the action and
            // leaves attack down where the next tap would have let go of it.
            Arrange during = [](ActionScene&) {};  // before each step after the first
        } const cases[] = {
            {"a lunge taps attack until the fencer lunges", acLunge, [](ActionScene&) {},
             {kA, kNone, kA, kA}, 4, false,
             [](ActionScene& s) {
                 if (s.Counter() == 3) Set(s.me, kslVar_state, st::lunging);
             }},
            {"finishing within 24 taps attack", acFinishHim,
             [](ActionScene& s) { Set(s.foe, kslVar_state, kKnockedDown), Set(s.foe, kslVar_x, 120); },
             {kA, kNone, kA, kNone}, 0, false},
            {"a fallen opponent 20 along and 16 lower is within reach: attack tapped", acFinishHim,
             [](ActionScene& s) {
                 // 20 along and 16 down is about 25.6 in a straight line, more than 24, yet it
                 // counts as within reach. The case would break if the reach were measured as a
                 // circle of 24.
                 Set(s.foe, kslVar_state, kKnockedDown), Set(s.foe, kslVar_x, 120), Set(s.foe, kslVar_y, 166);
             },
             {kA, kNone, kA, kNone}, 0, false},
            {"a fallen opponent 20 along on a floor 40 lower is out of reach: walks on", acFinishHim,
             [](ActionScene& s) {
                 // Still 20 along, so the height of 40 (190 - 150) is what puts the opponent out
                 // of reach. Without a height check the fencer would keep tapping attack over a
                 // body on another floor.
                 Set(s.foe, kslVar_state, kKnockedDown), Set(s.foe, kslVar_x, 120), Set(s.foe, kslVar_y, 190);
             },
             {kR, kR, kR}, 0, false},
            {"a fallen opponent at the fencer's x, 24 higher: out of reach, walks right", acFinishHim,
             [](ActionScene& s) {
                 // No horizontal distance at all, only 24 upward, and that is already too far. It
                 // also fixes the direction walked when both share an x: right.
                 Set(s.foe, kslVar_state, kKnockedDown), Set(s.foe, kslVar_x, 100), Set(s.foe, kslVar_y, 126);
             },
             {kR, kR, kR}, 0, false},
            {"a dive kick within 100 taps jump on the ground", acDiveKick, [](ActionScene&) {},
             {kJ, kNone, kJ}, 0, false},
            {"a punch 27 away taps attack every fourth step", acPunch,
             [](ActionScene& s) { Bare(s.me), Bare(s.foe), Set(s.foe, kslVar_x, 127); },
             {{0, 1, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}, kR, kR, kR, kR,
              {0, 1, 0, 0, 0, 1}},
             0, false},
        };
        for (const Case& c : cases) {
            ActionScene s;
            s.Start(c.action);
            c.setup(s);
            for (size_t i = 0; i < c.grids.size(); ++i) {
                // Skipped before the first step, because the setup has just arranged the scene for
                // it.
                if (i > 0) c.during(s);
                s.Step();
                EXPECT_EQ(s.Buttons(), c.grids[i]) << c.what << ", step " << i + 1;
                // The index counts from 0 and endsAt from 1, hence the + 1. Completion is expected
                // from that step on and not just in it; with endsAt 0 it must not be reported in
                // any step of the list.
                EXPECT_EQ(s.Completed(), c.endsAt != 0 && static_cast<int>(i) + 1 >= c.endsAt)
                    << c.what << ", step " << i + 1;
            }
            EXPECT_EQ(s.Failed(), c.failed) << c.what;
        }
    });
}

// Long runs: the run to the goal presses toward it for 121 steps and fails
// in the 122nd; the throw ends after 180 steps with the sword still in
// hand; the jump back holds jump for 11 steps and fails on the ground from
// its 22nd; a pause fails by its 62nd step at the latest.
TEST(Actions, TimeLimits) {
    InPlayground([] {
        for (double player : {1, 2}) {
            ActionScene s(player);
            s.Start(acRunToGoal);
            for (int i = 0; i < 121; ++i) {
                s.Step();
                // ASSERT stops at the first wrong step instead of printing up to 121 failures. It
                // returns from the enclosing lambda, so the blocks for the throw, the jump back
                // and the pause are then not run either.
                ASSERT_EQ(s.Buttons(), player == 1 ? kR : kL) << "step " << i + 1;
                ASSERT_FALSE(s.Completed()) << "step " << i + 1;
            }
            s.Step();
            EXPECT_TRUE(s.Completed() && s.Failed());
        }
        {
            ActionScene s;
            s.Start(acThrowSword);
            // Here 181 steps pass without completion and the 182nd ends the action. It is not a
            // failure, even though the fencer is still armed, so a caller cannot take success to
            // mean that the sword was thrown.
            for (int i = 0; i < 181; ++i) {
                s.Step();
                ASSERT_FALSE(s.Completed()) << "step " << i + 1;
            }
            s.Step();
            EXPECT_TRUE(s.Completed());
            EXPECT_FALSE(s.Failed());
            EXPECT_TRUE(Armed(Id(s.me)));
        }
        {
            ActionScene s;
            s.Start(acJumpBackToSafety);
            for (int i = 0; i < 21; ++i) {
                s.Step();
                // Element 4 is jump. With i from 0 it is down for i = 0 to 10, the first 11 steps,
                // and up for the remaining 10 of the loop.
                ASSERT_EQ(s.Buttons()[4], i < 11 ? 1 : 0) << "step " << i + 1;
                ASSERT_FALSE(s.Completed()) << "on the ground, step " << i + 1;
            }
            s.Step();
            EXPECT_TRUE(s.Completed() && s.Failed());
        }
        for (int seed = 1; seed <= 20; ++seed) {
            // Set before the scene is built, so any draw made while building it also comes from
            // this seed. Twenty seeds check the upper bound over different rolls without fixing an
            // exact length.
            Random_SetSeed(seed);
            ActionScene s;
            // 200 away, well beyond the 64 that would end the pause in its first step, so the time
            // limit is what ends it here. The last block of this test covers the near case at 63.
            Set(s.foe, kslVar_x, 300);
            s.Start(acPause);
            // The cap of 100 keeps a pause that does not end from hanging the test; the count
            // would then be 100 and miss the bound of 62.
            int steps = 0;
            while (!s.Completed() && steps < 100) s.Step(), ++steps;
            EXPECT_LE(steps, 62) << "seed " << seed;
            EXPECT_TRUE(s.Failed());
        }
        ActionScene s;
        Set(s.foe, kslVar_x, 163);
        s.Start(acPause);
        s.Step();
        EXPECT_TRUE(s.Completed() && s.Failed()) << "the opponent within 64";
    });
}

// Jumping over the opponent: player 2 runs left in every step, player 1
// right only on rolled steps off the beat of 4 (every step after 240);
// both draw the roll off the beat.
TEST(Actions, JumpOverPressPattern) {
    InPlayground([] {
        for (double player : {1, 2}) {
            ActionScene s(player);
            // Player 2 at x 200, its opponent ahead at 100 on its way left.
            if (player == 2) Set(s.me, kslVar_x, 200), Set(s.foe, kslVar_x, 100);
            // Each player is made the leader of its own run, because the action fails at once for
            // a fencer who is not leading.
            SetOf(obj::Match, kslVar_leadingPlayerIndex, player);
            s.Start(acJumpOverOtherPlayer);
            int rights = 0;
            for (int i = 0; i < 80; ++i) {
                // Over 80 steps this is true for i = 0 and i = 40, which leaves 78 steps that
                // roll.
                const bool onBeat = i % 40 == 0;  // round(4 * beat 10)
                // The step runs inside the counting call, so this both advances the scene and
                // measures it. Another s.Step() here would put the loop index and the beat out of
                // line.
                const uint64_t draws = DrawsOf([&] { s.Step(); });
                EXPECT_EQ(draws, onBeat ? 0u : 1u) << "player " << player << ", step " << i + 1;
                const Grid grid = s.Buttons();
                if (player == 2) {
                    EXPECT_EQ(grid, kL) << "step " << i + 1;
                } else if (onBeat) {
                    EXPECT_EQ(grid, kNone) << "step " << i + 1;
                }
                rights += grid[1] > 0.5;
            }
            if (player == 1) {
                EXPECT_GT(rights, 0);
                // A loose range for the 78 rolled steps: some must press right, but far from all,
                // whichever numbers come up.
                EXPECT_LT(rights, 30);
                s.Counter(241);
                // Past 240 steps the press no longer depends on a roll, so nothing is drawn and
                // right is certain. Checking the draw count catches a version that still rolls and
                // happens to press right.
                EXPECT_EQ(DrawsOf([&] { s.Step(); }), 0u);
                EXPECT_EQ(s.Buttons(), kR);
            }
            EXPECT_FALSE(s.Completed());
        }
    });
}

}  // namespace
