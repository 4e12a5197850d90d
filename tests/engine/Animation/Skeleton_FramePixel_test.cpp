// A skeletal sprite on the OpenGL back end: a kdat-built game whose one
// instance shows a one-region skeleton, its slot tinted magenta and its
// root moved by the animation's key by (10, 5) on screen. The frame read
// back must hold the region's image, tinted, exactly there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Graphics/GameFrameCapture.h"
#include "engine/Graphics/RoomPicture.h"
#include "support/BuildPaths.h"
#include "support/WindowChoice.h"

namespace {

constexpr int W = 160, H = 120;
const std::string kGame = FixturesDir() + "/games/skeletonframe";

const CompiledGameLink* NoCode() {
    static CompiledGameLink link{};
    return &link;
}

TEST(SkeletonFramePixelTest, ARegionDrawsItsAtlasImageTintedWhereItsKeyMovesIt) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GameFrameCapture frame{W, H, {}, {}};
    std::string error;
    ASSERT_TRUE(frame.Run(kGame, NoCode(), &error)) << error;
    ASSERT_EQ(frame.screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";

    // The instance stands at (40, 30); the 8 x 8 region is centred on the
    // root, which the key moves 10 right and 5 down (data y grows upwards).
    RoomPicture room(W, H, 0xFF404040u);
    const Picture plate = LoadPicture(kGame + "/images/plate.png");
    for (int v = 0; v < plate.h; ++v)
        for (int u = 0; u < plate.w; ++u) room.Set(46 + u, 31 + v, plate.At(u, v) & 0xFFFF00FFu);  // no green
    EXPECT_EQ(room.Differences(frame.screen, 1), 0);
}

}  // namespace
