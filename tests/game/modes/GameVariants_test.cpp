// The game variants: every switch in every flow, with and without a match,
// and the buttons the variants hold.
#include <gtest/gtest.h>

#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "modes/GameVariants.h"

namespace {

using namespace gametest;
using namespace ksl;

// One row of the table below: a global variable, the values that turn it on and off, and the query
// that reports it. "On" means the query should answer true, which for a permission is the moment
// the move is forbidden.
struct Switch {
    const char* name;
    // A reference to the variable's name cell, so a row holds no copy and the cell has to outlive
    // the table.
    const CompiledNameCell& var;
    double on, off;  // the permissions are switched by 0
    bool (*query)(CInstance*, CInstance*);
    // True where the query also answers false once the match object is gone, even with the switch
    // on.
    bool needsMatch;
};

const Switch kSwitches[] = {
    {"divekicks", kslVar_divekicks, 0, 1, divekicksDisabled, false},
    {"throws", kslVar_throws, 0, 1, throwsDisabled, false},
    {"lowGravity", kslVar_lowGravity, 1, 0, lowGravityEnabled, false},
    {"suddenDeathOnly", kslVar_suddenDeathOnly, 1, 0, suddenDeathOnlyEnabled, false},
    {"throwsOnly", kslVar_throwsOnly, 1, 0, throwsOnlyEnabled, false},
    {"skippyMode", kslVar_skippyMode, 1, 0, skippyModeEnabled, false},
    {"babyMode", kslVar_babyMode, 1, 0, babyModeEnabled, false},
    {"spineSwords", kslVar_spineSwords, 1, 0, spineSwordsEnabled, false},
    {"boomerangSwords", kslVar_boomerangSwords, 1, 0, boomerangSwordsEnabled, false},
    {"turboMode", kslVar_turboMode, 1, 0, turboModeEnabled, true},
    {"slowMode", kslVar_slowMode, 1, 0, slowModeEnabled, true},
};

// Of these flows only 3 and 4 let the variants act; in the others each query must answer false
// whatever the switch holds.
const double kFlows[] = {1, 2, 3, 4, 790474, 4890734, 9836834, 656686433};

TEST(GameVariants, EverySwitchInEveryFlowWithAndWithoutAMatch) {
    InGame("rPlayground", [](CInstance* self) {
        for (bool match : {true, false}) {
            // The pass with a match has to come first: the kill is not undone, so the second pass
            // runs without one.
            if (!match) kill(self, self, obj::Match);
            for (double flow : kFlows) {
                Set(self, kslVar_flow, flow);
                const bool active = flow == 3 || flow == 4;
                EXPECT_EQ(variantsActive(self, self), active) << flow;
                for (const Switch& s : kSwitches) {
                    // Off comes last, so each switch is left off before the next row is tried.
                    for (bool on : {true, false}) {
                        Set(self, s.var, on ? s.on : s.off);
                        // In flow 3 without a match, turboMode at 1 gives false, while divekicks
                        // at 0 still gives true.
                        const bool expected = active && on && (match || !s.needsMatch);
                        EXPECT_EQ(s.query(self, self), expected)
                            << s.name << (on ? " on" : " off") << " in flow " << flow << (match ? "" : " without a match");
                    }
                }
                // 7 is neither 0 nor 1, so a query that returned a plain yes or no would fail
                // here.
                Set(self, kslVar_trails, 7);
                EXPECT_EQ(trailsEnabled(self, self).Real(), active ? 7 : 0) << "the stored value, flow " << flow;
            }
        }
    });
}

// A text in a permission never equals the number 0: the move stays allowed.
TEST(GameVariants, APermissionHoldingTextAllows) {
    InGame("rPlayground", [](CInstance* self) {
        // Text that reads as a number is the sharp case: converted first, "0" would equal 0 and
        // disable the move.
        Set(self, kslVar_divekicks, Value("0"));
        Set(self, kslVar_throws, Value("abc"));
        EXPECT_FALSE(divekicksDisabled(self, self));
        EXPECT_FALSE(throwsDisabled(self, self));
    });
}

// Throws only forces "up" unless "down" is held, and baby mode holds "down"
// for good; "down" is held only while a match runs.
TEST(GameVariants, ThrowsOnlyAndBabyMode) {
    InGame("rPlayground", [](CInstance* self) {
        Set(self, kslVar_throwsOnly, 1);
        EXPECT_TRUE(variantInterrupt(self, self, 1, 2));
        // throwsOnly stays 1, so the next two checks show baby mode winning over it.
        Set(self, kslVar_babyMode, 1);
        EXPECT_TRUE(variantInterrupt(self, self, 1, 3));
        EXPECT_FALSE(variantInterrupt(self, self, 1, 2)) << "baby mode holds down, so up is never forced";
        kill(self, self, obj::Match);
        EXPECT_FALSE(variantInterrupt(self, self, 1, 3)) << "no match";
        // Up stays unforced although down is no longer held: ending the match does not bring
        // throws only back.
        EXPECT_FALSE(variantInterrupt(self, self, 1, 2));
    });
}

// Skippy mode holds jump for a fencer on the ground faster than 1.1.
TEST(GameVariants, SkippyMode) {
    // The rows take 1.1 itself as too slow, count speed to the left by its size, and then drop the
    // ground and the fencer in turn.
    struct Case {
        double hspd;
        bool onGround, fencer, held;
    } const cases[] = {{1.1, true, true, false}, {1.2, true, true, true}, {-1.2, true, true, true},
                       {0, true, true, false},   {1.2, false, true, false}, {1.2, true, false, false}};
    for (const Case& c : cases) {
        std::vector<std::string> fencers;
        if (c.fencer) fencers.push_back(Put("YellowPlayer", 100, 150));
        RunGame(Playground(1, fencers, "{\"skippyMode\": 1}"), [&] {
            CInstance* self = System();
            // Without a fencer in the room First gives null, and the query must cope with that and
            // answer false.
            if (CInstance* yellow = First(obj::YellowPlayer)) {
                Set(yellow, kslVar_playerIndex, 1);
                Set(yellow, kslVar_hspd, c.hspd);
                Set(yellow, kslVar_onGround, c.onGround ? 1 : 0);
            }
            EXPECT_EQ(variantInterrupt(self, self, 1, 4), c.held) << c.hspd << " " << c.onGround << " " << c.fencer;
            EXPECT_FALSE(variantInterrupt(self, self, 1, 3)) << "only jump";
        });
    }
}

}  // namespace
