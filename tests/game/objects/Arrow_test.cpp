// The right-of-way arrow on the GUI layer: where it settles for each
// leader, what it draws (a black shadow, then 5-pixel bands between the
// leader's colour and a shade darker), when it draws nothing, and, in a
// window, the tinted arrow near the edge the leader runs toward.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/BuiltinSpy.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

// Steps count from 0, so the last one is step 2; the two before it only give the arrow time to
// settle.
constexpr int kSteps = 3;
// Cut into 5-pixel bands this makes eight full ones and a ninth of 2, since 8 * 5 = 40.
constexpr double kSpriteHeight = 42;

struct Seen {
    double x = 0, y = 0;
    std::vector<std::string> parts;  // draw_sprite_part_ext calls of the last step
    double colour = 0, dark = 0;     // the leader's colour and the bands' darkest
};

// Runs rPlayground's match with `leader` for a few steps; `setUp` changes
// the Match or the System first.
Seen Watch(double leader, const std::function<void(CInstance* match)>& setUp = {}, const std::string& system = "{}") {
    BuiltinSpy spy({"draw_sprite_part_ext"});
    Seen seen;
    gametest::Run run = RunGame(
        Playground(kSteps, {}, system),
        [&] {
            spy.Install();
            CInstance* match = First(obj::Match);
            Set(match, kslVar_leadingPlayerIndex, leader);
            if (setUp) setUp(match);
        },
        [&](const sim::SimStep& s) {
            // Drops the draws of steps 0 and 1, so the list ends up holding a single step's calls
            // and can be counted exactly.
            if (s.step < kSteps - 1) {
                spy.calls.clear();
                return;
            }
            CInstance* arrow = First(obj::Arrow);
            // A failed assertion here leaves only the lambda: Watch still returns, with no parts.
            // The failure is recorded all the same, so a missing arrow cannot pass for one that
            // draws nothing.
            ASSERT_NE(arrow, nullptr);
            seen.x = Real(arrow, kslVar_x), seen.y = Real(arrow, kslVar_y);
            seen.parts = spy.calls;
            seen.colour = getPlayerColor(arrow, arrow, leader);
            // Five per cent of the way to black: a channel of 200 becomes 190.
            seen.dark = Builtin("merge_colour", seen.colour, 0, 0.05).Real();
        });
    EXPECT_EQ(run.code, 0) << run.error;
    return seen;
}

struct Part {
    double frame, top, height, x, y, colour;
};
// Reads the twelve numbers in the built-in's argument order; the locals only take up the values no
// test looks at.
Part Parse(const std::string& call) {
    double sprite, left, width, xs, ys, alpha;
    Part p{};
    std::sscanf(call.c_str(), "draw_sprite_part_ext %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &sprite, &p.frame,
                &left, &p.top, &width, &p.height, &p.x, &p.y, &xs, &ys, &p.colour, &alpha);
    return p;
}

// Compares each 8-bit channel on its own, with a and b in either order. As plain numbers 0x0100FF
// lies between 0x010000 and 0x020000, yet its low channel, 255, is outside 0 to 0.
bool Between(double colour, double a, double b) {
    for (int shift : {0, 8, 16}) {
        const int c = (static_cast<int>(colour) >> shift) & 255, lo = (static_cast<int>(a) >> shift) & 255,
                  hi = (static_cast<int>(b) >> shift) & 255;
        if (c < std::min(lo, hi) || c > std::max(lo, hi)) return false;
    }
    return true;
}

TEST(Arrow, SettlesAndDrawsBandsForTheLeader) {
    struct Case {
        double leader, x, y;
    } const cases[] = {{1, 255.5, 18.45}, {2, 7.5, 12.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE("leader " + Number(c.leader));
        const Seen seen = Watch(c.leader);
        EXPECT_EQ(seen.x, c.x);
        EXPECT_NEAR(seen.y, c.y, 1e-4);
        // Stops the test before parts[0] is read from an empty list.
        ASSERT_EQ(seen.parts.size(), 10u) << "the shadow and nine bands";
        const Part shadow = Parse(seen.parts[0]);
        EXPECT_EQ(shadow.frame, c.leader);
        EXPECT_EQ(shadow.top, 0);
        EXPECT_EQ(shadow.height, kSpriteHeight);
        EXPECT_EQ(shadow.colour, 0);
        for (size_t i = 1; i < seen.parts.size(); ++i) {
            const Part band = Parse(seen.parts[i]);
            EXPECT_EQ(band.frame, c.leader);
            // Starting at 1 skips the shadow and keeps the unsigned i - 1 from wrapping; band 9
            // starts at 40.
            EXPECT_EQ(band.top, 5.0 * (i - 1));
            EXPECT_EQ(band.height, i + 1 < seen.parts.size() ? 5 : 2) << "the last band of 42";
            EXPECT_NEAR(band.x, c.x, 1e-4);
            EXPECT_NEAR(band.y, c.y + band.top, 1e-4);
            EXPECT_TRUE(Between(band.colour, seen.colour, seen.dark)) << band.colour;
        }
    }
}

TEST(Arrow, DrawsNothingWhenNobodyLeadsOrTheMatchIsOver) {
    // A null flag sets nothing on the match. Where a flag or the system is the reason for silence,
    // the leader is 1 or 2, so that having no leader cannot explain it.
    struct Case {
        const char* what;
        double leader;
        const CompiledNameCell* flag;
        std::string system;
    } const cases[] = {{"nobody leads", 0, nullptr, "{}"},
                       {"sudden death", 1, &kslVar_sudden_death, "{}"},
                       {"finished", 2, &kslVar_finished, "{}"},
                       {"title screen", 1, nullptr, "{\"flow\": 1}"}};
    for (const Case& c : cases) {
        const Seen seen = Watch(
            c.leader, [&](CInstance* match) { if (c.flag) Set(match, *c.flag, 1); }, c.system);
        EXPECT_TRUE(seen.parts.empty()) << c.what;
    }
}

// In a window the GUI layer shows the arrow in the leader's colour near its
// right edge for player 1 and near its left edge for player 2.
TEST(ArrowWindow, TheTintedArrowNearTheLeadersEdge) {
    ChecksTheWindow();
    if (!OnOwnDisplay("ArrowWindow.TheTintedArrowNearTheLeadersEdge")) return;
    for (double leader : {1.0, 2.0}) {
        std::vector<int> box;
        gametest::Run run = RunGame(
            Playground(20, {}), [&] { Set(First(obj::Match), kslVar_leadingPlayerIndex, leader); },
            [&](const sim::SimStep& s) {
                if (s.step != 19) return;
                const int colour = static_cast<int>(getPlayerColor(System(), System(), leader));
                // The game's colour keeps red in its low byte, while the surface pixel below has
                // it in bits 16 to 23, hence the opposite shifts.
                const int r = colour & 255, g = (colour >> 8) & 255, b = (colour >> 16) & 255;
                const auto tinted = [&](uint32_t p) {
                    const int pr = (p >> 16) & 255, pg = (p >> 8) & 255, pb = p & 255;
                    // The tolerance of 16 takes in the darker bands too: a channel of 255 falls to
                    // about 242, 13 away. Black shadow pixels match only if no channel of the
                    // leader's colour exceeds 16.
                    return Pixels::Alpha(p) > 200 && std::abs(pr - r) <= 16 && std::abs(pg - g) <= 16 &&
                           std::abs(pb - b) <= 16;
                };
                box = ReadSurface(Int(SystemVar(kslVar_gui))).Box(tinted);
            },
            {.window = true});
        // The box is filled at step 19 alone, so the run's result is checked before it is indexed.
        ASSERT_EQ(run.code, 0) << run.error;
        ASSERT_GE(box[0], 0) << "leader " << leader << ": no arrow";
        if (leader == 1) {
            EXPECT_GE(box[0], 250);
            EXPECT_LE(box[2], 320);
        } else {
            EXPECT_GE(box[0], 0);
            EXPECT_LE(box[2], 70);
        }
        EXPECT_LT(box[3], 70) << "near the top";
    }
}

}  // namespace
