// Blood after a kill, through a window: on the castle hall's floor, on its
// dais, on the challenge room's floor and on the tutorial's, yellow lunges
// into orange, who bleeds, collapses and evaporates, his drops flying up
// and falling back.
// Once every drop is gone and the floors' surfaces have stopped smearing,
// the stain lies on the floor under the fencers and reads as drops and
// runs: none of it stands in the air above the floor, and no block of it,
// a rectangle wider than a few runs side by side, is over 6 pixels tall.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Object/Instance_Services.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "game/stages/ViewShot.h"
#include "match/GeneralUtilities.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace blood_window_test {

using gametest::Pixels;
using namespace ksl;

// The drops of a kill at step 4 are gone, and the smearing they started
// over, some 320 steps on.
constexpr int kShot = 340;
constexpr int kBlockWidth = 8;      // four smeared strips, five drops' runs
constexpr int kTallestBlock = 6;
constexpr int kLeastStain = 30;     // pixels: the kill did stain the floor

struct Floor {
    const char* name;
    const char* room;
    double x;    // yellow's place; orange stands 20 pixels to his right
    double top;  // the floor's top there
};

// The scenario's Match runs the fight; the room's own Match and mode (the
// challenge room has both; the tutorial has its lessons and the brain of
// their opponent) go before the first step, without leaving the room, so
// that the two placed fencers fight alone.
void OnlyThePlacedFight() {
    CInstance* self = gametest::System();
    std::vector<CInstance*> matches = gametest::All(obj::Match);
    for (size_t i = 0; i + 1 < matches.size(); ++i) {
        Set(matches[i], kslVar_cancelWhereTo, 1);
        kill(self, self, matches[i]->id);
    }
    kill(self, self, obj::ChallengeMode);
    kill(self, self, obj::Tutorial);
    kill(self, self, obj::Brain);
}

std::string Fight(const Floor& f) {
    const std::string armed = ", \"weaponType\": 2, \"variables\": {\"nextState\": 29}}";
    return "{\"room\": \"" + std::string(f.room) + "\", \"frames\": " + std::to_string(kShot + 1) +
           ", \"instances\": [" + gametest::Put("Match", 0, 0) +
           ", {\"object\": \"YellowPlayer\", \"x\": " + gametest::Number(f.x) + ", \"y\": " + gametest::Number(f.top) +
           armed + ", {\"object\": \"OrangePlayer\", \"x\": " + gametest::Number(f.x + 20) +
           ", \"y\": " + gametest::Number(f.top) + armed +
           "], \"input\": [{\"step\": 2, \"player1\": [0, 0, 0, 0, 0, 1]}, {\"step\": 3}, "
           "{\"step\": 30, \"player1\": [1, 0, 0, 0, 0, 0]}, {\"step\": 40}]}";
}

// The scripts' colour 0xBBGGRR as the picture's 0xRRGGBB.
uint32_t Rgb(double bgr) {
    const uint32_t c = static_cast<uint32_t>(bgr);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The tallest run of rows in which some `width` columns side by side are
// all stained.
int TallestBlock(const std::vector<std::vector<bool>>& stain, int width) {
    int tallest = 0;
    const int columns = stain.empty() ? 0 : static_cast<int>(stain[0].size());
    for (int x = 0; x + width <= columns; ++x) {
        int run = 0;
        for (const std::vector<bool>& row : stain) {
            const bool full = std::all_of(row.begin() + x, row.begin() + x + width, [](bool b) { return b; });
            run = full ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
    }
    return tallest;
}

class BloodWindow : public testing::TestWithParam<Floor> {};

TEST_P(BloodWindow, TheStainLiesOnTheFloorAsDropsAndRuns) {
    ChecksTheWindow();
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!OnOwnDisplay((std::string(info->test_suite_name()) + "." + info->name()).c_str())) return;
    const Floor& f = GetParam();
    gametest::ViewShot view;
    double blood = -1;
    int kills = -1, drops = -1, smearing = -1, inAir = 0, stained = 0;
    std::vector<std::vector<bool>> stain;
    gametest::Run run = gametest::RunGame(
        Fight(f), OnlyThePlacedFight,
        [&](const sim::SimStep& s) {
            if (s.step == 3) blood = RealOf(RealOf(obj::OrangePlayer, kslVar_flesh), kslVar_image_blend);
            if (s.step != kShot) return;
            kills = Of(obj::MatchStats, kslVar_kills, At(1)).Int();
            drops = gametest::InstanceCount(obj::o_blood);
            smearing = 0;
            for (CInstance* surface : gametest::All(obj::BloodSurface)) smearing += Real(surface, kslVar_active) > 0;
            view = gametest::ReadView();
            if (view.p.width == 0) return;
            // Room pixels around the kill, sampled at their centres; a body
            // (orange comes back) is no stain.
            std::vector<IntRect> bodies;
            for (CInstance* body : gametest::All(obj::FleshCollisionMask)) bodies.push_back(body->GetBoundingBox());
            for (double y = f.top - 48; y < f.top + 40; ++y) {
                std::vector<bool>& row = stain.emplace_back();
                for (double x = view.From(f.x - 120); x < view.To(f.x + 140); ++x) {
                    const int px = view.X(x + 0.5), py = view.Y(y + 0.5);
                    bool on = py >= 0 && py < view.p.height && Pixels::Near(view.p.At(px, py), Rgb(blood), 3);
                    for (const IntRect& body : bodies) {
                        on = on && !(x >= body.left - 4 && x <= body.right + 4 && y >= body.top - 4 &&
                                     y <= body.bottom + 4);
                    }
                    row.push_back(on);
                    if (!on) continue;
                    ++stained;
                    CInstance* self = gametest::System();
                    inAir += Call(kslFunc_collision_point, self, self, x + 0.5, y + 0.5, obj::Block, 1, 0).Real() ==
                             kNoone;
                }
            }
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << f.name << ": " << run.error;
    ASSERT_GT(view.p.width, 0) << f.name << ": the picture could not be read";
    ASSERT_EQ(kills, 1) << f.name << ": yellow's lunge killed orange";
    ASSERT_EQ(drops, 0) << f.name << ": every drop has fallen by the shot";
    ASSERT_EQ(smearing, 0) << f.name << ": the smearing is over by the shot";
    EXPECT_GE(stained, kLeastStain) << f.name << ": the floor shows the blood";
    EXPECT_EQ(inAir, 0) << f.name << ": stain pixels in the air above the floor";
    EXPECT_LE(TallestBlock(stain, kBlockWidth), kTallestBlock) << f.name;
}

INSTANTIATE_TEST_SUITE_P(Floors, BloodWindow,
                         testing::Values(Floor{"HallFloor", "rCastleCenter", 820, 160},
                                         Floor{"Dais", "rCastleCenter", 950, 152},
                                         Floor{"ChallengeFloor", "rChallengeMode", 150, 160},
                                         Floor{"TutorialFloor", "rTutorial", 130, 120}),
                         [](const testing::TestParamInfo<Floor>& info) { return std::string(info.param.name); });

}  // namespace blood_window_test
