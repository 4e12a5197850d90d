// The action machine: its head and dispatch, and the personalities that
// drop an action in the brain's tick before it runs.
#include <gtest/gtest.h>

#include "game/ai/ActionFixture.h"

namespace {

using namespace aitest;
using namespace ksl::ai;

// The head: a finished action is never stepped again, without a fencer the
// action fails at once, and the truncated number picks the branch.
TEST(ActionMachine, HeadAndDispatch) {
    InPlayground([] {
        struct Case {
            const char* what;
            double action;
            bool withFencer, completed;
            bool endsCompleted, endsFailed;
            Grid grid;
        } const cases[] = {
            // Finished: nothing changes, the held jump stays.
            {"completed, with a fencer", acJumpBackToSafety, true, true, true, false, kJ},
            {"completed, without a fencer", acJumpBackToSafety, false, true, true, true, kJ},
            {"running, without a fencer", acJumpBackToSafety, false, false, true, true, kJ},
            // 3.7 runs action 3: no opponent fails it, all buttons up.
            {"3.7 runs action 3", 3.7, true, false, true, true, kNone},
            // acJumpBackToSafety holds jump and runs away from the opponent.
            {"55 jumps back", acJumpBackToSafety, true, false, false, false, {1, 0, 0, 0, 1, 0}},
            {"31 has no branch", 31, true, false, false, false, kJ},
            {"-0.5 has no branch", -0.5, true, false, false, false, kJ},
            {"0 has no branch", 0, true, false, false, false, kJ},
        };
        for (const Case& c : cases) {
            ActionScene s;
            s.Start(c.action);
            Set(s.brain, kslVar_action, c.action);
            Set(s.brain, kslVar_actionCompleted, c.completed ? 1 : 0);
            Hold(s.brain, kJ);
            if (!c.withFencer) s.Gone(s.me);
            // Action 3.7's opponent is missing, so that its branch shows.
            if (c.action == 3.7) s.Gone(s.foe);
            s.Step();
            EXPECT_EQ(s.Completed(), c.endsCompleted) << c.what;
            EXPECT_EQ(s.Failed(), c.endsFailed) << c.what;
            EXPECT_EQ(s.Buttons(), c.grid) << c.what;
        }
    });
}

// A pool personality that weighs an action 0 drops it in the brain's tick
// before the action machine runs: no action is left and no button is
// pressed. A personality without the weight keeps it.
TEST(ActionMachine, PersonalitiesDropTheActionsTheyNeverTake) {
    InPlayground([] {
        struct Case {
            double personality, action;
        } const cases[] = {
            {aiCharBrawlOnly, acFindWeapon},   {aiCharNeverLunge, acLunge},   {aiCharNoDiveKick, acBunnyHopTaunt},
            {aiCharNoDiveKick, acDiveKick},    {aiCharNoThrow, acThrowSword}, {aiCharParryMaster, acBackOffGuarded},
        };
        for (const Case& c : cases) {
            for (double personality : {c.personality, aiCharJumpy}) {
                ActionScene s;
                // A state without logic, difficulty 1, frame 1 off every
                // beat of 7: the strategy leaves the action alone; the fencer bare-handed, so that each
                // action would press a button in its first step.
                Set(s.brain, kslVar_state, 0);
                Set(s.brain, kslVar_nextState, -1);
                Set(s.brain, kslVar_difficulty, 1);
                Set(s.brain, kslVar_beat, 7);
                SetOf(obj::System, kslVar_frame, 1);
                Set(s.brain, kslVar_personality, personality);
                SetOf(Real(s.me, kslVar_weapon), kslVar_type, c.action == acThrowSword ? 2 : 1);
                Set(s.foe, kslVar_x, c.action == acBackOffGuarded ? 150 : 300);
                s.Start(c.action);
                SetButtons(1, kNone);
                ksl_Object_Brain_Other_10(s.brain, s.brain);
                const bool dropped = personality == c.personality;
                EXPECT_EQ(Real(s.brain, kslVar_action), dropped ? acNone : c.action) << c.personality << " " << c.action;
                if (dropped) {
                    EXPECT_EQ(s.Buttons(), kNone) << c.personality << " " << c.action;
                }
            }
        }
    });
}

}  // namespace
