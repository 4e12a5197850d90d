// The sweep and the stomp in a window: in the frame of the first snap the
// stomped victim's body is drawn in orange where it lies, in its own shape
// and not in a standing one. On a display of its own.
#include <gtest/gtest.h>

#include "Object/Instance_Main.h"
#include "game/Level.h"
#include "game/fencer/BodyOnScreen.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

TEST(UnarmedWindow, TheStompedBodyLiesInOrange) {
    ChecksTheWindow();
    if (!OnOwnDisplay("UnarmedWindow.TheStompedBodyLiesInOrange")) return;
    Overlap lying, standing;
    int read = 0;
    double sprite = -1;
    sim::Scenario scenario = sim::Scenario_Parse("unarmed-sweep-and-stomp", Fixture("unarmed-sweep-and-stomp.json"));
    scenario.frames = 60;
    scenario.expect.clear();
    const gametest::Run run = RunInWindow(scenario, [&](const sim::SimStep& s) {
        if (s.step != 59) return;
        CInstance* body = Instance_FindById(Int(Real(First(obj::OrangePlayer), kslVar_flesh)));
        ASSERT_NE(body, nullptr);
        const Frame frame = ReadApplicationSurface();
        read = static_cast<int>(frame.pixels.size());
        sprite = Real(body, kslVar_sprite_index);
        lying = Compare(frame, body);
        Set(body, kslVar_sprite_index, spr::sManNoWeaponStand);
        standing = Compare(frame, body);
        Set(body, kslVar_sprite_index, sprite);
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(read, 0) << "no frame read back";
    EXPECT_EQ(sprite, spr::sManStomped);
    EXPECT_GT(lying.inked, 50) << "the body is drawn in orange";
    // The stomper, drawn in front of it, hides a part.
    EXPECT_GT(lying.Covered(), 0.6);
    EXPECT_LT(standing.Covered(), lying.Covered() - 0.2) << "a standing body is not what is drawn";
}

}  // namespace
