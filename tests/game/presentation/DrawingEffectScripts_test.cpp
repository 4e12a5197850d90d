// The drawing-effect scripts, drawn in a window and read back.
#include <gtest/gtest.h>

#include <vector>

#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/DrawingEffectScripts.h"

namespace {

using gametest::Builtin;
using gametest::Pixels;
using namespace ksl;

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF;  // engine colours (red lowest)

// The text drawn plainly, or outlined, on a cleared surface in fMenu.
Pixels DrawText(CInstance* self, bool outlined) {
    double surface = Builtin("surface_create", 96, 48).Real();
    Builtin("surface_set_target", surface);
    Builtin("draw_clear_alpha", 0, 0);
    drawSetNormal(self, self);
    Builtin("draw_set_font", fnt::fMenu);
    if (outlined) {
        drawTextXYXScaleYScaleAngleColorOutlinecolor(self, self, "Ab", 20, 10, 1, 1, 0, kWhite, kRed);
    } else {
        Builtin("draw_text_ext_transformed", 20, 10, "Ab", -1, 320, 1, 1, 0);
    }
    Builtin("surface_reset_target");
    Pixels pixels = gametest::ReadSurface(static_cast<int>(surface));
    Builtin("surface_free", surface);
    return pixels;
}

// Four copies in the outline colour one pixel right, up, left and down,
// then the text in its colour over them: the outlined text covers the
// plain text's box grown by one pixel, and the plain text's white pixels
// stay white.
TEST(OutlinedText, OutlineAroundTheTextInItsColour) {
    Pixels plain, outlined;
    gametest::Run run = gametest::RunGame(
        "{\"frames\": 1}",
        [&] {
            CInstance* self = gametest::System();
            plain = DrawText(self, false);
            outlined = DrawText(self, true);
        },
        {}, {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(plain.width, 96) << "the surfaces could not be read";
    auto drawn = [](uint32_t c) { return Pixels::Alpha(c) > 0; };
    std::vector<int> box = plain.Box(drawn);
    ASSERT_GE(box[0], 0) << "the plain text drew nothing";
    EXPECT_EQ(outlined.Box(drawn), (std::vector<int>{box[0] - 1, box[1] - 1, box[2] + 1, box[3] + 1}));
    int red = 0;
    for (size_t i = 0; i < plain.p.size(); ++i) {
        if (plain.p[i] == 0xFFFFFFFFu) EXPECT_EQ(outlined.p[i], 0xFFFFFFFFu) << i % 96 << "," << i / 96;
        red += outlined.p[i] == 0xFFFF0000u;  // red opaque, as the device holds it
    }
    EXPECT_GT(red, 0) << "no pixel in the outline colour";
}

}  // namespace
