// The blood-stain rectangle: its surface smears for 60 passes after a
// stain, paused too, reading nothing outside itself; the surface is freed
// at the room's end, and comes back empty at the current size when lost.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/stages/Placed.h"

namespace {

using gametest::Builtin;
using gametest::BuiltinSpy;
using gametest::Placed;
using gametest::RunGame;
using namespace ksl;

const char* const kRoom = R"({"room": "rPlayground", "frames": %d})";
std::string BloodRoom(int frames) {
    char text[128];
    std::snprintf(text, sizeof text, kRoom, frames);
    return text;
}

std::vector<double> Numbers(const std::string& call) {
    std::istringstream in(call.substr(call.find(' ') + 1));
    std::vector<double> out;
    for (double v; in >> v;) out.push_back(v);
    return out;
}

// A stain after step 10 (a drop sets `active` to 60): the alarm, first due
// after step 3 and every 3 steps after, smears 60 passes of four strips,
// each copied twice, the last after step 189, and the game's pause from
// step 50 on holds none of them. Every copied part lies inside the
// surface: of the rectangles 64 x 32 and 8 x 4 (narrower and lower than a
// strip), whose corners are picked left of and above their surfaces.
TEST(BloodSurface, SmearsSixtyPassesAfterAStainReadingOnlyItself) {
    struct Case {
        double xscale, yscale;
    } const cases[] = {{2, 1}, {0.25, 0.125}};
    for (const Case& c : cases) {
        CInstance* blood = nullptr;
        BuiltinSpy spy({"draw_surface_part_ext"});
        std::vector<int> passes;
        size_t seen = 0;
        double active = -1;
        gametest::Run run = RunGame(
            BloodRoom(200),
            [&] {
                spy.Install();
                blood = Placed(obj::BloodSurface, 20, 20, c.xscale, c.yscale);
            },
            [&](const sim::SimStep& s) {
                const double now = Real(blood, kslVar_active);
                const size_t copies = spy.calls.size() - seen;
                seen = spy.calls.size();
                if (now < active) {
                    passes.push_back(s.step);
                    // A strip wholly outside the small surface is not copied.
                    if (c.xscale >= 1) {
                        EXPECT_EQ(copies, 8u) << s.step;
                    }
                    EXPECT_LE(copies, 8u) << s.step;
                } else {
                    EXPECT_EQ(copies, 0u) << s.step;
                }
                active = now;
                if (s.step == 10) {
                    Set(blood, kslVar_active, 60);
                    active = 60;
                }
                if (s.step == 50) Builtin("instance_create", 0, 0, obj::PauseController);
            });
        ASSERT_EQ(run.code, 0) << run.error;
        ASSERT_EQ(passes.size(), 60u) << c.xscale;
        EXPECT_EQ(passes.front(), 12);
        EXPECT_EQ(passes.back(), 189);
        EXPECT_EQ(active, 0);
        const double w = 64 * c.xscale, h = 32 * c.yscale;
        for (const std::string& call : spy.calls) {
            std::vector<double> a = Numbers(call);  // surface, left, top, width, height, x, y, ...
            ASSERT_EQ(a.size(), 11u) << call;
            EXPECT_GE(a[1], 0) << call;
            EXPECT_GE(a[2], 0) << call;
            EXPECT_LE(a[1] + a[3], w) << call;
            EXPECT_LE(a[2] + a[4], h) << call;
        }
    }
}

// Leaving the room frees the surface once (the rectangle is not persistent);
// a surface freed behind the rectangle's back comes back at its next Draw,
// empty and of the rectangle's size at that moment.
TEST(BloodSurface, FreedAtRoomEndAndMadeAgainWhenLost) {
    double first = -1, second = -1;
    BuiltinSpy spy({"surface_free"});
    gametest::Run run = RunGame(
        BloodRoom(4),
        [&] {
            spy.Install();
            first = Real(Placed(obj::BloodSurface, 0, 0, 2, 1), kslVar_blood);
        },
        [&](const sim::SimStep& s) {
            CInstance* blood = gametest::First(obj::BloodSurface);
            if (s.step == 0) {
                ASSERT_TRUE(Builtin("surface_exists", first).True()) << "no surface on this device";
                Set(blood, kslVar_active, 60);
                Builtin("surface_free", first);
                blood->SetImageXScale(3);
            } else if (s.step == 1) {
                second = Real(blood, kslVar_blood);
                ASSERT_TRUE(Builtin("surface_exists", second).True());
                EXPECT_EQ(Builtin("surface_get_width", second).Real(), 96);
                EXPECT_EQ(Builtin("surface_get_height", second).Real(), 32);
                EXPECT_EQ(Real(blood, kslVar_w), 96);
                EXPECT_EQ(Real(blood, kslVar_active), 0) << "the stains are gone";
                EXPECT_EQ(Builtin("surface_getpixel_ext", second, 40, 10).Real(), 0) << "made empty";
                spy.calls.clear();
                Builtin("room_goto", rm::rLogos);
            } else if (s.step == 2) {
                EXPECT_EQ(spy.Count("surface_free"), 1);
                EXPECT_FALSE(Builtin("surface_exists", second).True());
            }
        });
    EXPECT_EQ(run.code, 0) << run.error;
}

}  // namespace
