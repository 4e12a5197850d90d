// The room's legacy drawing on the OpenGL back end: a kdat-built game whose
// 80 x 60 view is scaled to a 160 x 120 port, with a background tiled both
// ways, a foreground, a tile of a tile set and three instance sprites at
// different depths (one trimmed on its page). The frame read back must equal
// a reference composed from the source images, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Graphics/GameFrameCapture.h"
#include "engine/Graphics/RoomPicture.h"
#include "support/BuildPaths.h"
#include "support/WindowChoice.h"

namespace {

constexpr int W = 160, H = 120, RW = 80, RH = 60;
const std::string kGame = FixturesDir() + "/games/legacyroom";

Picture Load(const std::string& name) { return LoadPicture(kGame + "/images/" + name); }

TEST(LegacyRoomPixelTest, BackgroundsTilesAndSpritesDrawByDepthThroughAScaledView) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    static CompiledGameLink link{};  // the game has no code
    GameFrameCapture capture{W, H, nullptr, {}};
    std::string error;
    ASSERT_TRUE(capture.Run(kGame, &link, &error)) << error;
    ASSERT_EQ(capture.screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";

    RoomPicture room(RW, RH, 0xFF404040u);
    const Picture back = Load("back.png");
    for (int y = 0; y < RH; ++y)
        for (int x = 0; x < RW; ++x) room.Set(x, y, back.At(((x - 4) % 16 + 16) % 16, ((y - 2) % 8 + 8) % 8));
    room.Paste(Load("a.png"), 24, 20);                  // depth 100
    room.Paste(Load("tiles.png"), 30, 24, 8, 0, 8, 8);  // the tile, depth 50
    room.Paste(Load("b.png"), 28, 22);                  // depth 10, trimmed on its page
    room.Paste(Load("c.png"), 34, 28);                  // depth -10
    room.Paste(Load("fore.png"), 36, 22);               // the foreground, over all
    EXPECT_EQ(room.Differences(capture.screen, W / RW), 0);
}

}  // namespace
