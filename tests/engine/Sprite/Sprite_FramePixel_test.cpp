// A whole frame on the OpenGL back end: a kdat-built game whose room's depth
// pass draws three overlapping sprites (no Draw event) at three depths, one
// trimmed on its page and one mirrored, through an 80 x 60 view shown in a
// 160 x 120 port. The frame read back must equal a reference made from the
// source PNGs, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Graphics/Graphics_Texture.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "engine/Graphics/RoomPicture.h"
#include "support/BuildPaths.h"
#include "support/WindowChoice.h"

namespace {

constexpr int kFrameW = 160, kFrameH = 120;
const std::string kGame = FixturesDir() + "/games/spriteframe";

const CompiledGameLink* NoCode() {
    static CompiledGameLink link{};
    return &link;
}

// The room at room scale: the room's colour, then each sprite's opaque
// pixels placed with its origin, mirrored when asked.
struct Room : RoomPicture {
    Room() : RoomPicture(80, 60, 0xFF404040u) {}
    void Draw(const std::string& name, int x, int y, int xorigin, int yorigin, bool mirrored) {
        const Picture p = LoadPicture(kGame + "/images/" + name);
        for (int v = 0; v < p.h; ++v)
            for (int u = 0; u < p.w; ++u) {
                const uint32_t c = p.At(u, v);
                if (!(c >> 24)) continue;
                Set(mirrored ? x + xorigin - u - 1 : x - xorigin + u, y - yorigin + v, c);
            }
    }
};

TEST(SpriteFramePixelTest, TheDepthPassDrawsTrimmedAndMirroredSpritesExactly) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    int trimX = -1;
    GameFrameCapture frame{kFrameW, kFrameH, [&trimX] {
                               // The trimmed sprite's entry, while the game data is loaded.
                               CSprite* trim = Sprite_Get(Sprite_Find("sTrim"));
                               if (trim && trim->entries && trim->entries[0]) trimX = trim->entries[0]->targetX;
                           },
                           {}};
    std::string error;
    ASSERT_TRUE(frame.Run(kGame, NoCode(), &error)) << error;
    ASSERT_EQ(frame.screen.size(), static_cast<size_t>(kFrameW * kFrameH)) << "no frame was read back";
    EXPECT_EQ(trimX, 7);  // the trimmed sprite's image starts 7 pixels into its frame

    // Deepest first: Back (depth 10), Trim (0), Flip (-10, xscale -1).
    Room room;
    room.Draw("back.png", 10, 10, 0, 0, false);
    room.Draw("trim.png", 20, 16, 0, 0, false);
    room.Draw("flip.png", 30, 20, 2, 1, true);

    EXPECT_EQ(room.Differences(frame.screen, kFrameW / 80), 0);
}

}  // namespace
