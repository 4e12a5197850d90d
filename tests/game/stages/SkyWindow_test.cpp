// The sky-clouds scenario as a player sees it, read back through a window:
// the sun's disc and its halos about the sun's place, each ring in its own
// tint; yellow coming down over the cloud bridge and, once he has fallen
// through, on the hollow's floor below it, the cloud he stood on all but
// gone where its neighbour still shows whole.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "game/stages/ViewShot.h"
#include "support/WindowChoice.h"

namespace sky_window_test {

using gametest::Pixels;
using namespace ksl;

constexpr int kBeforeFall = 10, kFallen = 84;
constexpr double kCloudX = 896, kCloudTop = 92;  // NewCloudBlock[0]: its picture's top-left corner
constexpr double kHollowFloor = 168;

int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d = std::max(d, std::abs(Pixels::Channel(a, shift) - Pixels::Channel(b, shift)));
    return d;
}

// The view's picture and the sun's place in the room.
struct Shot : gametest::ViewShot {
    double sunX = 0, sunY = 0;
    uint32_t At(double roomX, double roomY) const { return p.At(X(roomX), Y(roomY)); }
};

Shot Picture() {
    Shot s{gametest::ReadView()};
    s.sunX = RealOf(obj::Sun, kslVar_x);
    s.sunY = RealOf(obj::Sun, kslVar_y);
    return s;
}

// Yellow's box in room pixels (left, top, right, bottom), or none.
std::optional<std::array<double, 4>> YellowBox(const Shot& s) {
    const std::vector<int> box = s.p.Box(Pixels::Yellow);
    if (box[0] < 0) return std::nullopt;
    return std::array<double, 4>{box[0] / s.scale + s.left, box[1] / s.scale + s.top, box[2] / s.scale + s.left,
                                 box[3] / s.scale + s.top};
}

// How many of the room pixels of a 12 x 20 cloud box differ from the sky
// just below it (where nothing but the sky shows, yellow aside).
int CloudPixels(const Shot& s, double x) {
    const uint32_t sky = s.At(x + 8, kCloudTop + 26);
    int n = 0;
    for (double y = kCloudTop; y < kCloudTop + 20; ++y) {
        for (double dx = 2; dx < 14; ++dx) n += Distance(s.At(x + dx, y), sky) > 24;
    }
    return n;
}

TEST(SkyWindow, TheSunShinesAndTheCloudYellowStoodOnIsGone) {
    ChecksTheWindow();
    std::map<int, Shot> seen;
    gametest::Run run = gametest::RunGame(
        gametest::Fixture("sky-clouds.json"), {},
        [&](const sim::SimStep& s) {
            if (s.step == kBeforeFall || s.step == kFallen) seen[s.step] = Picture();
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(seen.size(), 2u);
    const Shot& fallen = seen[kFallen];
    ASSERT_GT(fallen.p.width, 0) << "the picture could not be read";

    // The disc: alike across its middle, bright, and unlike the halo ring
    // beyond its edge (100 pixels out at the smallest halo's scale).
    const uint32_t middle = fallen.At(fallen.sunX - 20, fallen.sunY);
    EXPECT_LE(Distance(fallen.At(fallen.sunX - 80, fallen.sunY), middle), 6) << "one disc";
    int bright = 0;
    for (int shift : {0, 8, 16}) bright = std::max(bright, Pixels::Channel(middle, shift));
    EXPECT_GT(bright, 150) << std::hex << middle;
    EXPECT_GT(Distance(fallen.At(fallen.sunX - 120, fallen.sunY), middle), 3) << "the next halo's ring";
    EXPECT_LE(Distance(fallen.At(fallen.sunX - 120, fallen.sunY), fallen.At(fallen.sunX - 140, fallen.sunY)), 6);

    // The cloud yellow stood on, whole before he came, all but gone; its
    // neighbour whole in both pictures.
    const int before = CloudPixels(seen[kBeforeFall], kCloudX), after = CloudPixels(fallen, kCloudX);
    EXPECT_GT(before, 60) << "a whole cloud";
    EXPECT_LT(after, before / 3) << "dissolved";
    EXPECT_GT(CloudPixels(fallen, kCloudX + 16), 60) << "its neighbour whole";

    // Yellow in view both times: coming down over the cloud, then below the
    // bridge on the hollow's floor.
    const auto coming = YellowBox(seen[kBeforeFall]), fell = YellowBox(fallen);
    ASSERT_TRUE(coming) << "yellow not seen coming down";
    EXPECT_LT((*coming)[0], kCloudX + 16) << "over the cloud";
    EXPECT_GT((*coming)[2], kCloudX) << "over the cloud";
    EXPECT_LT((*coming)[3], kCloudTop + 4) << "still above it";
    ASSERT_TRUE(fell) << "yellow not seen after the fall";
    EXPECT_GT((*fell)[1], kCloudTop + 20) << "below the bridge";
    EXPECT_NEAR((*fell)[3], kHollowFloor, 4) << "on the hollow's floor";
}

}  // namespace sky_window_test
