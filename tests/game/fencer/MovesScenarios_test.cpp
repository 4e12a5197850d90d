// The scenarios tests/fixtures/sim/fencers-warp-in.json and
// fencers-duel.json: every state each fencer enters, with the step it
// enters it in, and its stances; the landing thud's volume; and, in a
// window, each body's shape facing its way.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Object/Instance_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/BodyOnScreen.h"
#include "game/fencer/Frames.h"
#include "match/GeneralUtilities.h"
#include "support/BuildPaths.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

// (step, value) at the first step and at every step the value changed.
using Changes = std::vector<std::pair<int, double>>;

void Note(Changes& changes, int step, double value) {
    if (changes.empty() || changes.back().second != value) changes.push_back({step, value});
}

struct Watched {
    Changes state, stance;
};

struct Watch {
    Watched yellow, orange;
    gametest::Run run;
};

// Runs the scenario file (sound on: the sounds' depths are the audio's),
// noting both fencers' states and stances after every step; `each` runs
// after the notes.
Watch RunWatched(const char* file, std::function<void(int step)> each = {}) {
    Watch w;
    int step = 0;
    w.run = RunGame(
        Fixture(file), {},
        [&](const sim::SimStep&) {
            for (auto [object, watched] : {std::pair{obj::YellowPlayer, &w.yellow}, {obj::OrangePlayer, &w.orange}}) {
                CInstance* fencer = First(object);
                Note(watched->state, step, Real(fencer, kslVar_state));
                Note(watched->stance, step, Real(fencer, kslVar_stance));
            }
            if (each) each(step);
            ++step;
        },
        {.audio = true});
    return w;
}

// Both warp in and drop in their 24th frame, skid on landing and stand in
// the fencing stance facing each other; the thuds sound at 0.8.
TEST(WarpInScenario, BothLandThroughTheSkid) {
    double thudDepth = -1;
    Watch w = RunWatched("fencers-warp-in.json", [&](int step) {
        if (step == 28) thudDepth = NewestSoundDepth();
    });
    ASSERT_EQ(w.run.code, 0) << w.run.error;
    const Changes states = {{0, 79}, {24, st::dropDown}, {29, st::DiveKickSkid}, {38, st::run}, {39, st::fencing}};
    EXPECT_EQ(w.yellow.state, states);
    EXPECT_EQ(w.orange.state, states);
    EXPECT_EQ(Duel({nullptr, nullptr, &w.run.log}).Heard(snd::sfxLand2), 2);
    EXPECT_NEAR(thudDepth, 200, 1e-3) << "at 0.8";
}

// Yellow: the stance raised, the walk into the run, the stop, the jump and
// its landing, the crouch into the crawl and the crouch jump onto the
// platform. Orange: the high stance, state 32, the cocked run, the run, the
// jump, the dive kick and its skid.
TEST(DuelScenario, EachFencerGoesThroughItsStatesInOrder) {
    double yellowOnThePlatform = -1;
    Watch w = RunWatched("fencers-duel.json", [&](int step) {
        if (step == 189) yellowOnThePlatform = Real(First(obj::YellowPlayer), kslVar_y);
    });
    ASSERT_EQ(w.run.code, 0) << w.run.error;
    const Changes yellow = {{0, st::fencing},       {24, st::run},          {42, st::fencing},
                            {58, st::jumpUp},       {72, st::dropDown},     {86, st::DiveKickSkid},
                            {95, st::run},          {96, st::fencing},      {110, st::crawl},
                            {152, st::crouchJumpUp}, {166, st::crouchDropDown}, {172, st::crawl}};
    const Changes orange = {{0, st::fencing}, {8, 32},         {24, st::runWeaponCocked}, {30, st::run},
                            {36, st::jumpUp}, {39, st::diveKick}, {48, st::DiveKickSkid}, {57, st::run},
                            {58, st::fencing}};
    EXPECT_EQ(w.yellow.state, yellow);
    EXPECT_EQ(w.orange.state, orange);
    // The jump and the crouch jump stand the sword in the middle.
    const Changes yellowStance = {{0, st::medStance}, {3, st::hiStance}, {58, st::medStance}, {101, st::loStance},
                                  {152, st::medStance}};
    EXPECT_EQ(w.yellow.stance, yellowStance);
    const Changes orangeStance = {{0, st::medStance}, {3, st::hiStance}, {36, st::medStance}};
    EXPECT_EQ(w.orange.stance, orangeStance);
    EXPECT_EQ(yellowOnThePlatform, 136) << "on the platform's top";
}

// In a window, at three steps of the runs (both fencers' swords hidden),
// each body shows its sprite's shape: yellow's as it is, facing right,
// orange's mirrored, facing left; turned the other way it fits worse.
TEST(DuelScenario, TheWindowShowsEachBodyFacingItsWay) {
    ChecksTheWindow();
    if (!OnOwnDisplay("DuelScenario.TheWindowShowsEachBodyFacingItsWay")) return;
    struct Seen {
        int step;
        const char* who;
        double scale;
        Facings facings;
    };
    std::vector<Seen> seen;
    sim::Scenario scenario = sim::Scenario_Parse("fencers-duel", Fixture("fencers-duel.json"));
    scenario.frames = 39;
    scenario.expect.clear();  // the plain run's, checked elsewhere
    const gametest::Run run = RunInWindow(scenario, [&](const sim::SimStep& s) {
        if (s.step != 26 && s.step != 33 && s.step != 38) return;
        const Frame frame = ReadApplicationSurface();
        ASSERT_GT(frame.pixels.size(), 0u) << "no frame read back";
        for (auto [object, who] : {std::pair{obj::YellowPlayer, "yellow"}, {obj::OrangePlayer, "orange"}}) {
            CInstance* body = Instance_FindById(Int(Real(First(object), kslVar_flesh)));
            ASSERT_NE(body, nullptr);
            seen.push_back({s.step, who, Real(body, kslVar_image_xscale), CompareFacings(frame, body)});
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(seen.size(), 6u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.scale, s.who[0] == 'y' ? 1 : -1) << s.who << " at " << s.step;
        EXPECT_GT(s.facings.shown.inked, 100) << s.who << " at " << s.step << ": the body is drawn";
        EXPECT_GT(s.facings.shown.Inside(), 0.95) << s.who << " at " << s.step;
        EXPECT_GT(s.facings.shown.Covered(), 0.75) << s.who << " at " << s.step;
        EXPECT_LT(s.facings.turned.Inside(), s.facings.shown.Inside() - 0.1) << s.who << " at " << s.step;
    }
}

}  // namespace
