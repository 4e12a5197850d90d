// The mines' crushers over match frames in the test family's centre room
// (a floor whose top is at 168): the fall, the landing and its thud, the
// rest and the rise, and what they do to a fencer under or on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fencer/FencerStatesAndStances.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "sim/Observe.h"

namespace crushers_test {

using namespace gametest;
using namespace ksl;

constexpr double kFloor = 168;
const char* const kFencing = "\"state\": 29"; // past the entrance, which no crusher hurts

// A crusher's state after one engine step, and the thuds asked for in it.
struct Seen {
    double y, vspd, moving, frame;
    int thuds;
};

// How many sfxSmoosh the run has asked for so far.
int Thuds() {
    int n = 0;
    for (const std::string& note : *g_StandInLog)
        n += sim::Observe_SoundOfNote(note) == snd::sfxSmoosh;
    return n;
}

// Runs the crusher (and whatever else) in rTestCenter with a Match and
// gives its state after every step; `each` runs after every step too.
std::vector<Seen> Cycle(const char* crusher, double x, double y, int frames,
                        std::vector<std::string> more = {}, std::function<void(int step)> each = {}) {
    more.insert(more.begin(), Put(crusher, x, y));
    std::vector<Seen> seen;
    int thuds = 0;
    Run run = RunGame(TestFamily("rTestCenter", frames, more), {}, [&](const sim::SimStep& s) {
        CInstance* c = First(crusher == std::string("Smoosher") ? obj::Smoosher : obj::SpikeSmoosher);
        const int now = Thuds();
        seen.push_back(
            {Real(c, kslVar_y), Real(c, kslVar_vspd), Real(c, kslVar_moving), s.frame, now - thuds});
        thuds = now;
        if (each) each(s.step);
    });
    EXPECT_EQ(run.code, 0) << run.error;
    return seen;
}

// The first step from `from` on at which `test` holds, or -1.
int FirstStep(const std::vector<Seen>& seen, size_t from, std::function<bool(const Seen&)> test) {
    for (size_t i = from; i < seen.size(); ++i) {
        if (test(seen[i])) return static_cast<int>(i);
    }
    return -1;
}

// Placed 368 px above the floor, a Smoosher falls 0.1 px a step faster
// each step up to 8 (after 80 steps), lands with one thud, rests, rises
// from the 61st step after the landing at up to 4 px a step, and stops
// falling again at most 4 px above where it was placed.
TEST(Crushers, ASmoosherFallsRestsAndRises) {
    constexpr double kTop = kFloor - 368;
    const std::vector<Seen> seen = Cycle("Smoosher", 200, kTop, 400);
    ASSERT_EQ(seen.size(), 400u);
    // Every step here is a match frame.
    for (size_t i = 1; i < seen.size(); ++i)
        ASSERT_EQ(seen[i].frame, seen[i - 1].frame + 1) << i;

    const int landed = FirstStep(seen, 0, [](const Seen& s) { return s.thuds > 0; });
    ASSERT_GT(landed, 80);
    for (int i = 0; i < landed; ++i) {
        EXPECT_NEAR(seen[i].vspd, std::min(0.1 * (i + 1), 8.0), 1e-9) << i;
        EXPECT_EQ(seen[i].thuds, 0) << i;
    }
    EXPECT_NEAR(seen[79].vspd, 8, 1e-9);
    EXPECT_EQ(seen[landed - 1].y, kFloor); // it arrived a step before it found the floor
    EXPECT_EQ(seen[landed].vspd, 0);
    EXPECT_EQ(seen[landed].thuds, 1);

    // The rest: 60 steps on the floor; the 61st asks for the rise.
    for (int i = landed; i <= landed + 60; ++i) {
        EXPECT_EQ(seen[i].y, kFloor) << i;
        EXPECT_EQ(seen[i].moving, i == landed + 61 ? 2 : 3) << i;
    }
    EXPECT_EQ(seen[landed + 61].moving, 2);
    EXPECT_EQ(seen[landed + 61].y, kFloor);
    EXPECT_NEAR(seen[landed + 62].vspd, -0.1, 1e-9);

    const int top = FirstStep(seen, landed + 62, [](const Seen& s) { return s.moving == 3; });
    ASSERT_GT(top, 0);
    for (int i = landed + 62; i < top; ++i) {
        EXPECT_GE(seen[i].vspd, -4) << i;
        EXPECT_LE(seen[i].vspd, 0) << i;
    }
    EXPECT_NEAR(seen[top - 1].vspd, -4, 1e-9);
    EXPECT_LE(seen[top].y, kTop);
    EXPECT_GE(seen[top].y, kTop - 4);
    EXPECT_EQ(seen[top].vspd, 0);
    EXPECT_NEAR(seen[top + 1].vspd, 0.1, 1e-9); // falling again
    for (const Seen& s : seen)
        EXPECT_LE(s.thuds, 1);
}

// One placed on the floor never moves and never thuds: it switches
// between its two phases for ever. A SpikeSmoosher turns back up in the
// step its middle finds the floor, with no rest and no thud.
TEST(Crushers, OnTheFloorOrSpikedNoRest) {
    const std::vector<Seen> grounded = Cycle("Smoosher", 200, kFloor, 120);
    for (size_t i = 0; i < grounded.size(); ++i) {
        EXPECT_EQ(grounded[i].y, kFloor) << i;
        EXPECT_EQ(grounded[i].thuds, 0) << i;
    }
    EXPECT_EQ(grounded[61].moving, 2);
    EXPECT_EQ(grounded[62].moving, 3);
    EXPECT_EQ(grounded[63].moving, 2);

    const std::vector<Seen> spikes = Cycle("SpikeSmoosher", 200, 100, 200);
    const int turned = FirstStep(spikes, 0, [](const Seen& s) { return s.moving == 2; });
    ASSERT_GT(turned, 0);
    EXPECT_EQ(spikes[turned - 1].y, kFloor);
    EXPECT_EQ(spikes[turned].vspd, 0);
    EXPECT_LT(spikes.back().y, kFloor);
    for (const Seen& s : spikes)
        EXPECT_EQ(s.thuds, 0);
}

// A fencer standing under a falling Smoosher asks to collapse in the first
// step in which the crusher covers his head point (26 px above his feet);
// one standing on its top rides it down.
TEST(Crushers, CrushOrRide) {
    constexpr double kX = 200, kHead = kFloor - 26;
    std::vector<double> crusherY;
    int asked = -1;
    Cycle("Smoosher", kX, 0, 80, {Put("YellowPlayer", kX, kFloor, kFencing)}, [&](int step) {
        crusherY.push_back(Real(First(obj::Smoosher), kslVar_y));
        if (asked < 0 && Real(First(obj::YellowPlayer), kslVar_nextState) == st::standingCollapse)
            asked = step;
    });
    ASSERT_GE(asked, 0);
    EXPECT_GT(crusherY[asked], kHead);
    EXPECT_LE(crusherY[asked - 1], kHead);

    // On the top of one placed at 100 (its top at -100): he lands on it and
    // goes down with it.
    std::vector<std::pair<double, double>> ride;
    Cycle("Smoosher", kX, 100, 60, {Put("YellowPlayer", kX, -104, kFencing)}, [&](int) {
        CInstance* man = First(obj::YellowPlayer);
        ride.push_back({Real(First(obj::Smoosher), kslVar_y) - 200, Real(man, kslVar_y)});
    });
    ASSERT_EQ(ride.size(), 60u);
    EXPECT_GT(ride.back().first, -100 + 10);
    EXPECT_NEAR(ride.back().second, ride.back().first, 1);
}

} // namespace crushers_test
