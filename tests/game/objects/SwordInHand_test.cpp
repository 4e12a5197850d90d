// The sword in the hand in a whole match: tests/fixtures/sim/sword-in-hand.json.
// Yellow fences in the high stance, orange in the low one stepping left;
// each held sword stays in its fencer's hand and its tip settles at the
// hand's height shifted by the stance. Through a window the bodies show in
// their players' colours with the untinted blades ahead of them.
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics/Graphics_Surface.h"
#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

struct Hand {
    double x, y, facing, swordX, swordY, swordXScale, tipY;
};

Hand Look(int32_t object) {
    CInstance* man = First(object);
    double weapon = Real(man, kslVar_weapon);
    return {Real(man, kslVar_x),        Real(man, kslVar_y),      Real(man, kslVar_facingXScale),
            RealOf(weapon, kslVar_x),   RealOf(weapon, kslVar_y), RealOf(weapon, kslVar_image_xscale),
            RealOf(weapon, kslVar_tipY)};
}

constexpr int kSettled = 40; // steps after which the tips have come to rest

TEST(SwordInHandScenario, EachSwordStaysInItsHandAndItsTipSettles) {
    std::vector<Hand> yellow, orange;
    gametest::Run run = RunGame(Fixture("sword-in-hand.json"), {}, [&](const sim::SimStep&) {
        yellow.push_back(Look(obj::YellowPlayer));
        orange.push_back(Look(obj::OrangePlayer));
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(yellow.size(), 120u);
    for (size_t s = 0; s < yellow.size(); ++s) {
        const Hand& y = yellow[s];
        const Hand& o = orange[s];
        EXPECT_EQ(y.swordX, y.x + 8) << "step " << s;
        EXPECT_EQ(y.swordY, y.y - 25) << "step " << s;
        EXPECT_EQ(o.facing, -1);
        EXPECT_EQ(o.swordX, o.x - 8) << "step " << s;
        EXPECT_EQ(o.swordY, o.y - 12) << "step " << s;
        EXPECT_EQ(o.swordXScale, -1);
        if (s < kSettled) continue;
        // Half a pixel's bob, which the springs swell a little at its peaks
        // (the loose one to about 0.53).
        EXPECT_NEAR(y.tipY, y.swordY - 1, 0.54) << "step " << s;
        EXPECT_NEAR(o.tipY, o.swordY + 1, 0.54) << "step " << s;
    }
    for (size_t s : {60, 90, 119}) {
        EXPECT_NEAR(yellow[s].tipY, yellow[s].swordY - 1, 0.5) << "step " << s;
        EXPECT_NEAR(orange[s].tipY, orange[s].swordY + 1, 0.5) << "step " << s;
    }
    EXPECT_LT(orange.back().x, orange.front().x) << "orange stepped left";
}

int Channel(uint32_t c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}
// The players' tints over the body's light shades: yellow keeps red and
// green alike, orange has green well below red; both have little blue.
bool Yellowish(uint32_t c) {
    return Channel(c, 16) > 120 && Channel(c, 8) > Channel(c, 16) * 0.85 &&
           Channel(c, 0) < Channel(c, 16) / 2;
}
bool Orangeish(uint32_t c) {
    return Channel(c, 16) > 120 && Channel(c, 8) < Channel(c, 16) * 0.75 &&
           Channel(c, 8) > Channel(c, 16) * 0.35 && Channel(c, 0) < Channel(c, 16) / 2;
}
// The blade's untinted steel: bright and grey.
bool Steel(uint32_t c) {
    int r = Channel(c, 16), g = Channel(c, 8), b = Channel(c, 0);
    return r > 140 && std::abs(r - g) < 30 && std::abs(g - b) < 40;
}

// The scenario in a window, the view centred between the fencers, with
// held swords shown (the fencers start in the stance without entering it)
// and the bodies as the fencing stance poses them: each fencer's image for
// its stance; in the last step both at the middle height from the same
// image, to compare one figure with the mirror of the other.
TEST(SwordInHandWindow, TintedBodiesAndUntintedBladesAtTheirStances) {
    ChecksTheWindow();
    Pixels stances, same;
    Hand yellow{}, orange{}, y{}, o{};
    auto pose = [](int32_t object, bool alike) {
        CInstance* man = First(object);
        SetOf(Real(man, kslVar_weapon), kslVar_visible, 1);
        if (!alike) return;
        Set(man, kslVar_stance, st::medStance);
        Set(man, kslVar_frame, 0);
    };
    gametest::Run run =
        RunGame(Fixture("sword-in-hand.json"), {},
                [&](const sim::SimStep& s) {
                    if (s.step == 100) stances = ReadSurface(g_ApplicationSurface);
                    if (s.step == 119) {
                        same = ReadSurface(g_ApplicationSurface);
                        y = Look(obj::YellowPlayer);
                        o = Look(obj::OrangePlayer);
                    }
                    if (s.step == 100) {
                        yellow = Look(obj::YellowPlayer);
                        orange = Look(obj::OrangePlayer);
                    }
                    setCameraCenterX(System(), System(), 200);
                    pose(obj::YellowPlayer, s.step >= 118);
                    pose(obj::OrangePlayer, s.step >= 118);
                },
                {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(stances.width, 0) << "the picture could not be read";
    ASSERT_EQ(same.width, stances.width);

    // The view is 320 by 200 from x 40.
    const double scale = stances.width / 320.0;
    auto sx = [&](double roomX) { return static_cast<int>(std::floor((roomX - 40) * scale)); };
    auto sy = [&](double roomY) { return static_cast<int>(std::floor(roomY * scale)); };
    auto count = [&](const Pixels& p, bool (*test)(uint32_t), double left, double top, double right,
                     double bottom) {
        int n = 0;
        for (int y = std::max(0, sy(top)); y < std::min(p.height, sy(bottom)); ++y) {
            for (int x = std::max(0, sx(left)); x < std::min(p.width, sx(right)); ++x)
                n += test(p.At(x, y));
        }
        return n;
    };

    // The bodies span 20 behind the origin to 32 ahead and 48 up.
    EXPECT_GT(count(stances, Yellowish, yellow.x - 20, yellow.y - 48, yellow.x + 32, yellow.y), 100);
    EXPECT_EQ(count(stances, Orangeish, yellow.x - 20, yellow.y - 48, yellow.x + 32, yellow.y), 0);
    EXPECT_GT(count(stances, Orangeish, orange.x - 32, orange.y - 48, orange.x + 20, orange.y), 100);
    EXPECT_EQ(count(stances, Yellowish, orange.x - 32, orange.y - 48, orange.x + 20, orange.y), 0);

    // Steel along each blade's row, from 4 to 16 ahead of the hand.
    EXPECT_GT(
        count(stances, Steel, yellow.swordX + 4, yellow.swordY - 1, yellow.swordX + 16, yellow.swordY + 1),
        6 * scale);
    EXPECT_GT(
        count(stances, Steel, orange.swordX - 16, orange.swordY - 1, orange.swordX - 4, orange.swordY + 1),
        6 * scale);
    EXPECT_EQ(
        count(stances, Steel, yellow.swordX + 4, orange.swordY - 1, yellow.swordX + 16, orange.swordY + 1), 0)
        << "no blade at the low height ahead of yellow";

    // In one image, orange's figure is yellow's mirrored about its origin.
    int matches = 0, figure = 0;
    for (double dy = -48; dy < 0; dy += 1 / scale) {
        for (double dx = -20; dx < 20; dx += 1 / scale) {
            bool a = Yellowish(same.At(sx(y.x + dx), sy(y.y + dy)));
            bool b = Orangeish(same.At(sx(o.x - dx - 1 / scale), sy(o.y + dy)));
            figure += a;
            matches += a && b;
        }
    }
    EXPECT_GT(figure, 100);
    EXPECT_GT(matches, figure * 9 / 10) << "orange mirrors yellow";
}

} // namespace
