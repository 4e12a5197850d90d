// A kdat-built game run by the runner on the null device: the hero is the
// hand-written skeleton (its bounding polygon is the triangle (90, 60),
// (110, 60), (90, 40) at (100, 50)), animated at a room speed of 60; a block
// walks left towards it along y = 45 until place_meeting says the next
// pixel is taken, and probes points with collision_point on the way. The
// game runs twice in one process and must play and draw the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics_API/NullDevice.h"
#include "Object/Instance_Class.h"
#include "engine/Runner/RunnerTestGame.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"
#include "support/BuiltinCall.h"
#include "support/TempSandbox.h"

using namespace runnertest;

namespace {

constexpr int kSteps = 60;
constexpr double kNoone = -4;

// What the scripts saw.
struct Seen {
    int heroId = 0, imageNumber = 0, steps = 0;
    bool heroMoved = false;  // the animation ran: its image index moved on
    double inside = 0, pastSlope = 0, pastSlopeByBox = 0;  // collision_point's answers
    float stoppedAt = 0;  // where the block stood still
    int stoppedOnStep = 0;
    std::vector<uint8_t> drawn;  // the vertices of every frame drawn before the last step
};
Seen s_seen;

void HeroStep(CInstance* self, CInstance*) {
    s_seen.heroId = self->id;
    s_seen.imageNumber = self->GetImageNumber();
    if (self->image_index > 1) s_seen.heroMoved = true;
}

void WalkerStep(CInstance* self, CInstance*) {
    ++s_seen.steps;
    const double hero = 0;  // the object's index
    if (s_seen.steps == 2) {  // once the hero has been drawn, so its pose is known
        s_seen.inside = CallAs(self, "collision_point", {92, 58, hero, true, false}).Number();
        s_seen.pastSlope = CallAs(self, "collision_point", {108, 42, hero, true, false}).Number();
        s_seen.pastSlopeByBox = CallAs(self, "collision_point", {108, 42, hero, false, false}).Number();
    }
    if (!CallAs(self, "place_meeting", {self->x - 1, self->y, hero}).Number())
        self->SetPosition(self->x - 1, self->y);
    else if (!s_seen.stoppedOnStep)
        s_seen.stoppedOnStep = s_seen.steps;
    s_seen.stoppedAt = self->x;
    if (s_seen.steps == kSteps) {
        if (NullDevice* device = NullDevice_Current()) s_seen.drawn = device->drawnVertices;
        PendingRoomCode = ROOM_CODE_END_GAME;
    }
}

const CompiledGameLink* GameLink() {
    static const CompiledScriptEntry table[] = {
        {"ksl_Object_Hero_Step_0", reinterpret_cast<CompiledFunction>(&HeroStep)},
        {"ksl_Object_Walker_Step_0", reinterpret_cast<CompiledFunction>(&WalkerStep)},
    };
    static CompiledGameLink link{};
    link.scripts = table;
    link.compiledFunctionCount = 2;
    return &link;
}

Seen RunGame(const std::string& game) {
    s_seen = Seen{};
    RunnerTestState state;
    CompiledGameLink_SetBuild(GameLink());
    NullDevice_Config().keepLog = true;
    EXPECT_EQ(RunMain({"-game", game}), 0);
    NullDevice_Config() = NullDeviceConfig{};
    return s_seen;
}

TEST(SkeletonGame, ScriptsCollideWithTheBoundingPolygonNotItsBox) {
    TempSandbox sandbox;
    kdat::BuildOptions options;
    options.sourceDir = FixturesDir() + "/games/skeletonhits";
    options.searchDirs = {FixturesDir() + "/games/skeleton"};  // the hero's sprite and its images
    options.output = sandbox.program + "game.kdat";
    std::string error;
    ASSERT_TRUE(kdat::Build(options, &error)) << error;

    s_seen = RunGame(options.output);
    EXPECT_EQ(s_seen.steps, kSteps);
    EXPECT_EQ(s_seen.imageNumber, 60);  // the 1 s walk at 60 frames a second
    EXPECT_TRUE(s_seen.heroMoved);
    EXPECT_EQ(s_seen.inside, s_seen.heroId);
    EXPECT_EQ(s_seen.pastSlope, kNoone);  // inside the box, beyond the slope
    EXPECT_EQ(s_seen.pastSlopeByBox, s_seen.heroId);
    // The 4 x 4 block stops with its lower left pixel (98, 48) on the slope
    // x = y + 50 (a point on an edge is outside; one more step would put
    // (97, 48) inside), well past the box's right edge at 110.
    EXPECT_EQ(s_seen.stoppedAt, 98);
    EXPECT_EQ(s_seen.stoppedOnStep, 130 - 98 + 1);

    // Again in the same process: the game data read afresh plays and draws alike.
    const Seen first = s_seen;
    ASSERT_FALSE(first.drawn.empty());
    const Seen second = RunGame(options.output);
    EXPECT_EQ(second.inside, first.inside);
    EXPECT_EQ(second.pastSlope, first.pastSlope);
    EXPECT_EQ(second.stoppedAt, first.stoppedAt);
    EXPECT_EQ(second.imageNumber, first.imageNumber);
    EXPECT_TRUE(second.drawn == first.drawn);
}

}  // namespace
