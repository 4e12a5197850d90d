// The lunge kill in a window: the blood splash where the blade went in and
// the stabbed body's shape in the frame after the stab; nothing of orange
// once it has evaporated.
#include <gtest/gtest.h>

#include "Object/Instance_Main.h"
#include "game/Level.h"
#include "game/fencer/BodyOnScreen.h"
#include "match/GeneralUtilities.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

struct Point {
    double x, y;
};

// The room pixels the body's mask covers.
std::vector<Point> MaskOf(CInstance* body) {
    std::vector<Point> points;
    for (int y = int(body->y) - 40; y < int(body->y); ++y) {
        for (int x = int(body->x) - 40; x <= int(body->x) + 40; ++x) {
            if (Builtin("collision_point", x + 0.5, y + 0.5, Id(body), 1, 0).Real() != kNoone) points.push_back({x + 0.5, y + 0.5});
        }
    }
    return points;
}

int InkAt(const Frame& frame, const std::vector<Point>& points, double colour) {
    const RoomOnSurface on = ViewOnSurface();
    int n = 0;
    for (const Point& p : points) n += frame.ShadeOf(colour, on.X(p.x), on.Y(p.y)) != Frame::kNone;
    return n;
}

// Pixels in the colour within `reach` of the room point, outside the body's
// mask (the body itself excluded).
int InkAround(const Frame& frame, CInstance* body, double colour, double cx, double cy, int reach) {
    const RoomOnSurface on = ViewOnSurface();
    int n = 0;
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y) {
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (body && Builtin("collision_point", px, py, Id(body), 1, 0).Real() != kNoone) continue;
            n += frame.ShadeOf(colour, on.X(px), on.Y(py)) != Frame::kNone;
        }
    }
    return n;
}

TEST(StabsWindow, TheSplashTheStabbedBodyAndNothingAfter) {
    ChecksTheWindow();
    if (!OnOwnDisplay("StabsWindow.TheSplashTheStabbedBodyAndNothingAfter")) return;
    double colour = 0;
    int splash = -1, collapsed = -1, leftOver = -1;
    std::vector<Point> lastBody;
    Overlap stabbed, standing;
    const sim::Scenario scenario = sim::Scenario_Parse("lunge-kill", Fixture("lunge-kill.json"));
    const gametest::Run run = RunInWindow(scenario, [&](const sim::SimStep& s) {
        if (s.step != 5 && s.step != 39 && s.step != 64) return;
        const Frame frame = ReadApplicationSurface();
        ASSERT_GT(frame.pixels.size(), 0u) << "no frame read back";
        if (s.step == 5) {
            CInstance* body = Instance_FindById(Int(Real(First(obj::OrangePlayer), kslVar_flesh)));
            ASSERT_NE(body, nullptr);
            colour = Real(body, kslVar_image_blend);
            splash = InkAround(frame, body, colour, 170, 131, 8);
            stabbed = Compare(frame, body);
            const double sprite = Real(body, kslVar_sprite_index);
            Set(body, kslVar_sprite_index, spr::sManSwordStandMed);
            standing = Compare(frame, body);
            Set(body, kslVar_sprite_index, sprite);
        } else if (s.step == 39) {
            lastBody = MaskOf(Instance_FindById(Int(Real(First(obj::OrangePlayer), kslVar_flesh))));
            collapsed = InkAt(frame, lastBody, colour);
        } else {
            leftOver = InkAt(frame, lastBody, colour);
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_GT(splash, 10) << "the splash at the contact point";
    // The stabbed body's mask is drawn; the standing body it was is not.
    EXPECT_GT(stabbed.Covered(), 0.75);
    EXPECT_LT(standing.Covered(), stabbed.Covered() - 0.15);
    // The collapsed body is drawn; once evaporated, at most a falling drop
    // crosses where it lay.
    ASSERT_GT(lastBody.size(), 100u);
    EXPECT_GT(collapsed, 0.8 * lastBody.size());
    EXPECT_LE(leftOver, 0.05 * lastBody.size());
}

}  // namespace
