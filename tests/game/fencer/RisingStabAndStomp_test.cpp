// The rising stab that holds its opponent on the blade, the stomp that
// closes in on a fencer lying level with it, and the stomped victim.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kRisingStab = 67, kStomping = 69;

// Yellow at 150 facing right; an opponent 3 pixels in front is set 7 in
// front, or, against a wall, yellow gives way; one 10 away stays.
TEST(RisingStab, HoldsTheOpponentSevenPixelsInFront) {
    const struct {
        const char* what;
        double orangeX;
        bool wall;
        double yellowAfter, orangeAfter;
    } cases[] = {{"3 in front", 153, false, 150, 157},
                 {"3 in front, against a wall", 153, true, 146, 153},
                 {"10 in front", 160, false, 150, 160}};
    for (const auto& c : cases) {
        std::vector<std::string> more;
        if (c.wall) more.push_back(Piece("Block", c.orangeX + 1, 100, 8, 48));
        InDuel(
            [&](Duel& d) {
                Frames f(d.yellow, kRisingStab);
                Set(d.yellow, kslVar_facingXScale, 1);
                Set(d.orange, kslVar_x, c.orangeX);
                f.Behave();
                EXPECT_EQ(Real(d.yellow, kslVar_x), c.yellowAfter) << c.what;
                EXPECT_EQ(Real(d.orange, kslVar_x), c.orangeAfter) << c.what;
                EXPECT_EQ(f.Sprite(), spr::sManStandNStab);
            },
            "", "", more);
    }
}

TEST(RisingStab, EndsLowInTheFencingStance) {
    for (double stance : {st::hiStance, st::medStance}) {
        InDuel([&](Duel& d) {
            Frames f(d.yellow, kRisingStab);
            Set(d.yellow, kslVar_stance, stance);
            EXPECT_EQ(f.BehaveUntilRequest(20), 4);
            EXPECT_EQ(f.Var(kslVar_nextState), st::fencing);
            EXPECT_EQ(f.Var(kslVar_stance), st::loStance);
        });
    }
}

// Yellow stomps orange lying 15 pixels ahead, facing right.
struct Stomp {
    Duel& d;
    Frames f;
    explicit Stomp(Duel& duel, double orangeState = kLying, double orangeNext = -1)
        : d(duel), f(duel.yellow, kStomping) {
        Arm(d.yellow, 1);
        Set(d.yellow, kslVar_facingXScale, 1);
        Set(d.orange, kslVar_x, 165);
        Set(d.orange, kslVar_state, orangeState);
        Set(d.orange, kslVar_nextState, orangeNext);
        Set(d.orange, kslVar_facingXScale, 1);
    }
};

// On one level it closes a fifth of the gap, mirrors the victim's facing
// and asks for the stomped state, which a victim going down does not get;
// a pixel higher or lower, nothing of that.
TEST(Stomp, ClosesInOnAVictimOnItsLevel) {
    const struct {
        const char* what;
        double orangeY, orangeNext;
        double yellowX, facing, request;
    } cases[] = {{"level", 150, -1, 153, -1, kStomped},
                 {"collapsing", 150, st::standingCollapse, 153, -1, st::standingCollapse},
                 {"a pixel higher", 149, -1, 150, 1, -1},
                 {"a pixel lower", 151, -1, 150, 1, -1}};
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Stomp s(d, kLying, c.orangeNext);
            Set(d.orange, kslVar_y, c.orangeY);
            s.f.Behave();
            EXPECT_EQ(Real(d.yellow, kslVar_x), c.yellowX) << c.what;
            EXPECT_EQ(Real(d.yellow, kslVar_facingXScale), c.facing) << c.what;
            EXPECT_EQ(Real(d.orange, kslVar_nextState), c.request) << c.what;
            EXPECT_EQ(Real(d.yellow, kslVar_depth), -10);
        });
    }
}

// The snap in three frames running, mid-stomp; the stomp ends crawling in
// its 47th frame.
TEST(Stomp, SnapsThreeTimesAndEndsCrawling) {
    InDuel([](Duel& d) {
        Stomp s(d);
        std::vector<int> snaps;
        int frame = 0;
        while (++frame <= 60) {
            const int before = d.Heard(snd::sndSnap);
            s.f.Behave();
            if (d.Heard(snd::sndSnap) > before) snaps.push_back(frame);
            if (s.f.Var(kslVar_nextState) == st::crawl) break;
        }
        EXPECT_EQ(snaps, (std::vector<int>{28, 29, 30}));
        EXPECT_EQ(frame, 47);
        EXPECT_EQ(s.f.Sprite(), spr::sManStomping);
    });
}

// With spine swords the stomper's hand holds a sword once its frame passes
// 10; without, the hand stays as it was.
TEST(Stomp, SpineSwords) {
    for (bool spine : {true, false}) {
        InDuel([&](Duel& d) {
            SetOf(obj::System, kslVar_flow, 4);
            SetOf(obj::System, kslVar_spineSwords, spine ? 1 : 0);
            Stomp s(d);
            int armedIn = 0;
            for (int frame = 1; frame <= 46 && !armedIn; ++frame) {
                s.f.Behave();
                if (RealOf(Real(d.yellow, kslVar_weapon), kslVar_type) == 2) armedIn = frame;
            }
            EXPECT_EQ(armedIn, spine ? 35 : 0) << spine;
        });
    }
}

// The victim turns about exactly as its animation ends, in its 54th frame,
// and only then asks to evaporate; it is drawn behind its stomper.
TEST(Stomp, TheStompedVictimEvaporates) {
    InDuel([](Duel& d) {
        Frames f(d.orange, kStomped);
        Set(d.orange, kslVar_facingXScale, 1);
        for (int frame = 1; frame < 54; ++frame) {
            f.Behave();
            ASSERT_EQ(f.Var(kslVar_facingXScale), 1) << frame;
            ASSERT_EQ(f.Var(kslVar_nextState), -1) << frame;
        }
        f.Behave();
        EXPECT_EQ(f.Var(kslVar_facingXScale), -1);
        EXPECT_EQ(f.Var(kslVar_nextState), st::evaporate);
        EXPECT_EQ(f.Var(kslVar_depth), -9);
        EXPECT_EQ(f.Sprite(), spr::sManStomped);
    });
}

}  // namespace
