// The strategic state machine: its beats, every change of AI state from a
// fixture, its two waiting states, the fighting and the ground and goal
// states, and the draws one step makes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "ai/StrategicStateMachine.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/ai/BrainFixture.h"

namespace {

using namespace aitest;
using namespace ksl::ai;

// A brain of player 1 (personality 3, which weighs no action) in a state,
// its yellow fencer at (100, 150) and the orange one at (200, 150), both
// armed, standing and still; nobody holds the right of way; difficulty 1
// (the pause rule never sets its pause). The match frame and the steps
// spent in the state are both `phase`, which so sets the beats of the
// rules (counted in the state) and of the pause (counted in frames) alike.
struct Scene {
    CInstance* brain;
    CInstance* me;
    CInstance* foe;

    Scene(double state, double phase, double beat = 7) {
        Clear();
        brain = MakeBrain(1);
        me = MakeFencer(1, 100, 150);
        foe = MakeFencer(2, 200, 150);
        for (CInstance* man : {me, foe}) {
            for (const CompiledNameCell* var : {&kslVar_vspd, &kslVar_hspd, &kslVar_inLog, &kslVar_onLog})
                Set(man, *var, 0);
            Set(man, kslVar_onGround, 1);
        }
        Set(brain, kslVar_state, state);
        Set(brain, kslVar_nextState, -1);
        Set(brain, kslVar_stateCounter, phase);
        Set(brain, kslVar_beat, beat);
        Set(brain, kslVar_difficulty, 1);
        Set(brain, kslVar_flyingSword, kNoone);
        SetOf(obj::System, kslVar_frame, phase);
        SetOf(obj::Match, kslVar_leadingPlayerIndex, 0);
        SetOf(obj::Match, kslVar_sudden_death, 0);
    }
    // A running action that no state logic replaces.
    void Running(double action) { setAction(brain, brain, action); }
    void Completed(double action, bool failed = false) {
        setAction(brain, brain, action);
        Set(brain, kslVar_actionCompleted, 1);
        Set(brain, kslVar_actionFailed, failed ? 1 : 0);
    }
    // The brain's view as its tick leaves it, then one strategic step.
    void Think() {
        const bool both = foe != nullptr;
        Set(brain, kslVar_player, Id(me));
        Set(brain, kslVar_opponent, both ? Id(foe) : kNoone);
        Set(brain, kslVar_opponentDist, both ? std::abs(Real(me, kslVar_x) - Real(foe, kslVar_x)) : 10000);
        aiStateMachine(brain, brain);
    }
    void Gone() {
        Call(kslFunc_instance_destroy, foe, foe);
        foe = nullptr;
    }
    double Next() const { return Real(brain, kslVar_nextState); }
};

// With beat 7 the periods are 7, 10 (factor 1.5) and 12 (1.75): phase 1
// passes no beat, 7 the plain one, 6 the one with offset 15, 12 that of
// the goal and pursuit rules.
constexpr double kQuiet = 1, kPlain = 7, kOffset = 6, kPursuit = 12;

// Every change of AI state that the table of changes lists, each from a
// fixture of its own.
TEST(StrategicStateMachine, EveryChangeOfState) {
    struct Case {
        const char* what;
        double state, frame;
        std::function<void(Scene&)> setup;
        double next;
    } const cases[] = {
        {"any: holding the high ground", stCloseTheGap, kPlain,
         [](Scene& s) { s.Running(acRunTowardOpponent), Set(s.me, kslVar_y, 140); }, stHoldTheHighGround},
        {"any: stuck in the low ground", stCloseTheGap, kOffset,
         [](Scene& s) { s.Running(acRunTowardOpponent), Set(s.foe, kslVar_y, 140); }, stTakeTheHighGround},
        {"any: leading with a log between", stCloseTheGap, kOffset,
         [](Scene& s) {
             s.Running(acRunTowardOpponent);
             SetOf(obj::Match, kslVar_leadingPlayerIndex, 1);
             Set(s.me, kslVar_inLog, 1), Set(s.foe, kslVar_onLog, 1);
         },
         stRunToGoal},
        {"any: no opponent", stCloseTheGap, kPursuit, [](Scene& s) { s.Running(acRunTowardOpponent), s.Gone(); },
         stRunToGoal},
        {"any: the opponent collapsing", stCloseTheGap, kPursuit,
         [](Scene& s) { s.Running(acRunTowardOpponent), Set(s.foe, kslVar_state, st::standingCollapse); },
         stRunToGoal},
        {"any: leading with the way open", stCloseTheGap, kPursuit,
         [](Scene& s) {
             s.Running(acRunTowardOpponent);
             SetOf(obj::Match, kslVar_leadingPlayerIndex, 1);
             Set(s.me, kslVar_x, 200), Set(s.foe, kslVar_x, 100);
         },
         stRunToGoal},
        {"any: the opponent leads and gets away, bare-handed", stCloseTheGap, kPursuit,
         [](Scene& s) {
             s.Running(acRunTowardOpponent);
             SetOf(obj::Match, kslVar_leadingPlayerIndex, 2);
             SetOf(Real(s.me, kslVar_weapon), kslVar_type, 1);
             Set(s.me, kslVar_x, 200), Set(s.foe, kslVar_x, 100), Set(s.foe, kslVar_hspd, -3);
         },
         stSuicide},
        {"stBrawl holding a sword", stBrawl, kQuiet, [](Scene&) {}, stFence},
        {"stCloseTheGap, the run over, armed", stCloseTheGap, kQuiet,
         [](Scene& s) { s.Completed(acRunTowardOpponent); }, stFence},
        {"stCloseTheGap, the run over, bare-handed", stCloseTheGap, kQuiet,
         [](Scene& s) {
             s.Completed(acRunTowardOpponent);
             SetOf(Real(s.me, kslVar_weapon), kslVar_type, 1);
         },
         stBrawl},
        {"stFence without a sword", stFence, kQuiet,
         [](Scene& s) { SetOf(Real(s.me, kslVar_weapon), kslVar_type, 1); }, stBrawl},
        {"stFence 90.5 pixels apart", stFence, kQuiet, [](Scene& s) { Set(s.foe, kslVar_x, 190.5); },
         stCloseTheGap},
        {"stFence 90 pixels apart", stFence, kQuiet, [](Scene& s) { Set(s.foe, kslVar_x, 190); }, -1},
        {"stHoldTheHighGround, no longer above", stHoldTheHighGround, kQuiet, [](Scene&) {}, stCloseTheGap},
        {"stTakeTheHighGround, on the ground, not stuck", stTakeTheHighGround, kQuiet, [](Scene&) {},
         stCloseTheGap},
        {"stTakeTheHighGround, in the air", stTakeTheHighGround, kQuiet,
         [](Scene& s) { s.Running(acDiveKick), Set(s.me, kslVar_onGround, 0); }, -1},
        {"stRunToGoal in challenge mode", stRunToGoal, kQuiet,
         [](Scene& s) {
             SetOf(obj::Match, kslVar_leadingPlayerIndex, 1);
             Set(s.me, kslVar_x, 200), Set(s.foe, kslVar_x, 100);
             Create(obj::ChallengeMode, 0, 0);
         },
         stWaitForNewPlayer},
        {"stRunToGoal, the opponent ahead", stRunToGoal, kQuiet,
         [](Scene&) { SetOf(obj::Match, kslVar_leadingPlayerIndex, 1); }, stFence},
        {"stRunToGoal, the right of way lost", stRunToGoal, kQuiet,
         [](Scene&) { SetOf(obj::Match, kslVar_leadingPlayerIndex, 2); }, stCloseTheGap},
        {"stRunToGoal, the opponent ahead but stabbed", stRunToGoal, kQuiet,
         [](Scene& s) {
             SetOf(obj::Match, kslVar_leadingPlayerIndex, 2);
             Set(s.foe, kslVar_state, st::stabbedStanding);
         },
         -1},
        {"stSuicide, nobody leads", stSuicide, kQuiet, [](Scene&) {}, stCloseTheGap},
        {"stSuicide, the opponent stops", stSuicide, kQuiet,
         [](Scene&) { SetOf(obj::Match, kslVar_leadingPlayerIndex, 2); }, stCloseTheGap},
        {"stSuicide, the opponent runs on", stSuicide, kQuiet,
         [](Scene& s) {
             SetOf(obj::Match, kslVar_leadingPlayerIndex, 2);
             Set(s.foe, kslVar_hspd, -3);
         },
         -1},
        {"stWaitForControl, back in control", stWaitForControl, kQuiet, [](Scene&) {}, stCloseTheGap},
        {"stWaitForControl, still entering", stWaitForControl, kQuiet,
         [](Scene& s) { Set(s.me, kslVar_state, st::enteringScreen); }, -1},
        {"stWaitForNewPlayer, an opponent standing", stWaitForNewPlayer, kQuiet, [](Scene&) {}, stCloseTheGap},
    };
    InPlayground([&] {
        for (const Case& c : cases) {
            Scene scene(c.state, c.frame);
            c.setup(scene);
            scene.Think();
            EXPECT_EQ(scene.Next(), c.next) << c.what;
            if (CInstance* challenge = First(obj::ChallengeMode)) Call(kslFunc_instance_destroy, challenge, challenge);
        }
    });
}

// The rules' beat over twelve steps in a state without logic of its own,
// counted from the state's entry: the entry frame's parity does not matter
// (counted on the frame as well, the sum would rise by two a step, and a
// state entered on an odd frame would never pass an even period). The
// rules watched: the knocked-down fencer's acGetUp (factor 1), the thrown
// sword's acBlockThrownSword (1.5) and the missing opponent's stRunToGoal
// (1.75).
TEST(StrategicStateMachine, BeatFromTheStatesEntry) {
    struct Case {
        double beat, entry;
        char rule;  // 'g' get up, 's' sword, 'p' pursuit
        std::vector<int> steps;
    } const cases[] = {
        {6, 1, 'g', {0, 6}},   {6, 2, 'g', {0, 6}},   {5, 1, 'g', {0, 5, 10}}, {5, 2, 'g', {0, 5, 10}},
        {5.5, 1, 's', {0, 8}}, {5.5, 0, 'p', {0, 10}}, {5, 3, 's', {0, 8}},     {5, 0, 'p', {0, 9}},
    };
    InPlayground([&] {
        for (const Case& c : cases) {
            Scene scene(0, 0, c.beat);
            if (c.rule == 'g') Set(scene.me, kslVar_state, kKnockedDown);
            if (c.rule == 'p') scene.Gone();
            std::vector<int> passed;
            for (int step = 0; step < 12; ++step) {
                SetOf(obj::System, kslVar_frame, c.entry + step);
                Set(scene.brain, kslVar_stateCounter, step);
                if (c.rule == 's') Set(scene.brain, kslVar_flyingSword, 123456);
                clearAction(scene.brain, scene.brain);
                set_nextAIState(scene.brain, scene.brain, -1);
                scene.Think();
                const double action = Real(scene.brain, kslVar_action);
                const bool pass = c.rule == 'g'   ? action == acGetUp
                                  : c.rule == 's' ? action == acBlockThrownSword
                                                  : scene.Next() == stRunToGoal;
                if (pass) passed.push_back(step);
            }
            EXPECT_EQ(passed, c.steps) << "beat " << c.beat << " entered at " << c.entry << " rule " << c.rule;
        }
    });
}

// Stuck below an opponent and leading with a log between: the later rule
// wins. A state's own request comes last of all.
TEST(StrategicStateMachine, LaterRequestsWin) {
    InPlayground([] {
        Scene scene(stCloseTheGap, kOffset);
        scene.Running(acRunTowardOpponent);
        SetOf(obj::Match, kslVar_leadingPlayerIndex, 1);
        Set(scene.foe, kslVar_y, 140);
        Set(scene.foe, kslVar_x, 300);
        Set(scene.me, kslVar_inLog, 1);
        Set(scene.foe, kslVar_onLog, 1);
        scene.Think();
        EXPECT_EQ(scene.Next(), stRunToGoal);

        Scene high(stWaitForControl, kPlain);
        Set(high.me, kslVar_y, 140);
        high.Think();
        EXPECT_EQ(high.Next(), stCloseTheGap) << "the waiting state's request after the high ground's";
        EXPECT_EQ(Real(high.brain, kslVar_action), -1);
    });
}

// A cloud block under the feet more than half dissolved sends the brain
// jumping back to safety, on the plain beat.
TEST(StrategicStateMachine, CloudEscape) {
    const struct {
        double frame, dissolved;  // the match frame; the block's own frame, of 0 to 14
        double action;
    } cases[] = {{kPlain, 10, acJumpBackToSafety}, {kPlain, 7, acRunTowardOpponent},
                 {kQuiet, 10, acRunTowardOpponent}};
    InPlayground([&] {
        for (const auto& c : cases) {
            Scene scene(stCloseTheGap, c.frame);
            scene.Running(acRunTowardOpponent);
            CInstance* cloud = Create(obj::NewCloudBlock, 92, 162);
            Set(cloud, kslVar_sprite_index, spr::sFancyCloudPlat);
            Set(cloud, kslVar_frame, c.dissolved);
            scene.Think();
            EXPECT_EQ(Real(scene.brain, kslVar_action), c.action) << c.frame << " " << c.dissolved;
            Call(kslFunc_instance_destroy, cloud, cloud);
        }
    });
}

// Waiting for a new player, the jump goes down at frame 240 and the next
// step's clearing lets it go at 241. (Beat 11 keeps the pursuit rule, which
// would send a brain without an opponent to its goal, off these frames.)
TEST(StrategicStateMachine, WaitForNewPlayerHops) {
    InPlayground([] {
        Scene scene(stWaitForNewPlayer, 239, 11);
        scene.Gone();
        std::vector<double> jump;
        for (double frame : {239, 240, 241, 242}) {
            SetOf(obj::System, kslVar_frame, frame);
            scene.Think();
            jump.push_back(Held(scene.brain)[4]);
        }
        EXPECT_EQ(jump, (std::vector<double>{0, 1, 0, 0}));
        EXPECT_EQ(scene.Next(), -1);
    });
}

// The fighting states' choices between actions.
TEST(StrategicStateMachine, FightingStates) {
    InPlayground([] {
        // A run ended with the lunge's chance passing: attack held, and the
        // request in the same step.
        Scene gap(stCloseTheGap, kQuiet);
        gap.Completed(acRunTowardOpponent);
        SeedDrawing(0, 29);
        gap.Think();
        EXPECT_EQ(Held(gap.brain)[5], 1);
        EXPECT_EQ(gap.Next(), stFence);
        // A failed run, or another action over, starts the run afresh.
        for (bool failed : {true, false}) {
            Scene again(stCloseTheGap, kQuiet);
            again.Completed(failed ? acRunTowardOpponent : acPause, failed);
            again.Think();
            EXPECT_EQ(Real(again.brain, kslVar_action), acRunTowardOpponent);
            EXPECT_EQ(Real(again.brain, kslVar_actionCompleted), 0);
            EXPECT_EQ(again.Next(), -1);
        }
        // Fencing with no action off the beats: the chain of four chances,
        // the first that passes set; when all four fail, the jump over
        // without a draw.
        const struct {
            std::vector<std::pair<double, double>> draws;
            double action;
        } chain[] = {{{{0, 39}}, acGuard},
                     {{{41, 100}, {0, 59}}, acLookForOpening},
                     {{{41, 100}, {61, 100}, {0, 69}}, acBackOffGuarded},
                     {{{41, 100}, {61, 100}, {71, 100}, {0, 84}}, acPause},
                     {{{41, 100}, {61, 100}, {71, 100}, {86, 100}}, acJumpOverOtherPlayer}};
        for (const auto& c : chain) {
            Scene fence(stFence, kQuiet);
            Set(fence.brain, kslVar_stateCounter, 4);
            Set(fence.foe, kslVar_x, 150);
            SeedDrawing(c.draws);
            EXPECT_EQ(DrawsOf([&] { fence.Think(); }), c.draws.size());
            EXPECT_EQ(Real(fence.brain, kslVar_action), c.action);
        }
        // With the lunge's chance drawn and the distance too great (70
        // pixels), the guard's chance comes next.
        Scene look(stFence, kQuiet);
        Set(look.brain, kslVar_stateCounter, 4);
        look.Completed(acLookForOpening);
        Set(look.foe, kslVar_x, 170);
        EXPECT_EQ(DrawsOf([&] { look.Think(); }), 2u);
        const double action = Real(look.brain, kslVar_action);
        EXPECT_TRUE(action == acGuard || action == acBackOffGuarded) << action;
        // Brawling: a sword fetched in vain waits; a finished kick waits on
        // the ground.
        Scene brawl(stBrawl, kQuiet);
        SetOf(Real(brawl.me, kslVar_weapon), kslVar_type, 1);
        brawl.Completed(acFindWeapon);
        EXPECT_EQ(DrawsOf([&] { brawl.Think(); }), 0u);
        EXPECT_EQ(Real(brawl.brain, kslVar_action), acFindWeapon);
        brawl.Completed(acDiveKick);
        brawl.Think();
        EXPECT_EQ(Real(brawl.brain, kslVar_action), acWaitUntilOnGround);
    });
}

// The ground and goal states' choices between actions.
TEST(StrategicStateMachine, GroundAndGoalStates) {
    InPlayground([] {
        // Up there after an edge approach, the opponent on a wall: a pause,
        // a guarded retreat or action 3, replaced by the sure sweep kick.
        Scene edge(stHoldTheHighGround, kQuiet);
        Set(edge.me, kslVar_y, 140);
        Set(edge.foe, kslVar_state, st::runUpWall);
        edge.Completed(acApproachEdge);
        EXPECT_EQ(DrawsOf([&] { edge.Think(); }), 2u);
        EXPECT_EQ(Real(edge.brain, kslVar_action), acSweepKick);
        edge.Completed(acApproachEdge, true);
        edge.Think();
        EXPECT_EQ(Real(edge.brain, kslVar_action), -1) << "a failed approach is cleared";
        // Without an action the candidates depend on the hands.
        for (double type : {1, 2}) {
            std::set<double> seen;
            for (int i = 0; i < 60; ++i) {
                clearAction(edge.brain, edge.brain);
                SetOf(Real(edge.me, kslVar_weapon), kslVar_type, type);
                edge.Think();
                seen.insert(Real(edge.brain, kslVar_action));
            }
            EXPECT_EQ(seen, type == 1 ? (std::set<double>{acDiveKick, acApproachEdge, acFindWeapon})
                                      : (std::set<double>{acPause, acApproachEdge, acStepBackFromLedge,
                                                          acBackOffGuarded}));
        }
        // Down below: a throw is followed by the wait for the ground, and a
        // fencer then bare-handed fetches a sword.
        Scene low(stTakeTheHighGround, kQuiet);
        Set(low.foe, kslVar_y, 140);
        low.Completed(acThrowSword);
        low.Think();
        EXPECT_EQ(Real(low.brain, kslVar_action), acWaitUntilOnGround);
        SetOf(Real(low.me, kslVar_weapon), kslVar_type, 1);
        low.Completed(acWaitUntilOnGround);
        low.Think();
        EXPECT_EQ(Real(low.brain, kslVar_action), acFindWeapon);
        // The run to the goal restarts once over; running to death goes on
        // while it runs.
        Scene run(stRunToGoal, kQuiet);
        SetOf(obj::Match, kslVar_leadingPlayerIndex, 1);
        Set(run.me, kslVar_x, 200), Set(run.foe, kslVar_x, 100);
        run.Completed(acRunToGoal);
        SeedDrawing(50, 100);
        run.Think();
        EXPECT_EQ(Real(run.brain, kslVar_action), acRunToGoal);
        EXPECT_EQ(Real(run.brain, kslVar_actionCompleted), 0);
        Scene death(stSuicide, kQuiet);
        SetOf(obj::Match, kslVar_leadingPlayerIndex, 2);
        death.Running(acRunToDeath);
        EXPECT_EQ(DrawsOf([&] { death.Think(); }), 0u);
        EXPECT_EQ(Real(death.brain, kslVar_action), acRunToDeath);
        EXPECT_EQ(death.Next(), -1);
    });
}

// The draws of one strategic step in fixed fixtures, as many as the chance
// tests that the step makes; and of one whole tick of a waiting brain: the
// weight check of its empty action alone.
TEST(StrategicStateMachine, DrawsOfOneStep) {
    struct Case {
        const char* what;
        double state, frame;
        std::function<void(Scene&)> setup;
        uint64_t draws;
    } const cases[] = {
        {"closing the gap afresh, off the beats", stCloseTheGap, kQuiet, [](Scene&) {}, 0},
        {"on the plain beat: the long shot and the pause", stCloseTheGap, kPlain,
         [](Scene& s) { Set(s.brain, kslVar_difficulty, 0.75); }, 2},
        {"the opponent gets away: two throw chances", stCloseTheGap, kPursuit,
         [](Scene& s) {
             s.Running(acRunTowardOpponent);
             Set(s.brain, kslVar_personality, aiCharNoThrow);
             SetOf(obj::Match, kslVar_leadingPlayerIndex, 2);
             Set(s.me, kslVar_x, 200), Set(s.foe, kslVar_x, 100), Set(s.foe, kslVar_hspd, -3);
         },
         2},
        {"up there with no action: a choice and its chance", stHoldTheHighGround, kQuiet,
         [](Scene& s) { Set(s.me, kslVar_y, 140); }, 2},
        {"a climb over, bare-handed: no roll of 50", stTakeTheHighGround, kQuiet,
         [](Scene& s) {
             Set(s.foe, kslVar_y, 140);
             SetOf(Real(s.me, kslVar_weapon), kslVar_type, 1);
             s.Completed(acClimbWall);
         },
         1},
        {"brawling after a retreat, no dive kicks", stBrawl, kQuiet,
         [](Scene& s) {
             Set(s.brain, kslVar_personality, aiCharNoDiveKick);
             SetOf(Real(s.me, kslVar_weapon), kslVar_type, 1);
             s.Completed(acBackOff);
         },
         3},
    };
    InPlayground([&] {
        for (const Case& c : cases) {
            Scene scene(c.state, c.frame);
            c.setup(scene);
            EXPECT_EQ(DrawsOf([&] { scene.Think(); }), c.draws) << c.what;
        }
        // Off the beats only the weight check draws; on the plain beat the
        // long shot and the pause draw before the waiting state clears.
        for (double frame : {kQuiet, kPlain}) {
            Scene waiting(stWaitForControl, frame);
            Set(waiting.me, kslVar_state, st::enteringScreen);
            EXPECT_EQ(DrawsOf([&] { ksl_Object_Brain_Other_10(waiting.brain, waiting.brain); }),
                      frame == kQuiet ? 1u : 3u);
            EXPECT_EQ(Real(waiting.brain, kslVar_state), stWaitForControl);
            EXPECT_EQ(Real(waiting.brain, kslVar_action), -1);
        }
    });
}

}  // namespace
