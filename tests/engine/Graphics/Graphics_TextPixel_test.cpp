// Text of a kdat-built font on the OpenGL back end: one line drawn left,
// centred and right, at scale 1 and scale 2. The frame read back must equal
// a reference drawn from the face itself, pixel for pixel (white glyphs on
// black, every glyph on whole pixels and no two overlapping).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Text.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "kdat/FontFace.h"
#include "support/FontDirs.h"
#include "support/OneUnitLink.h"
#include "support/WindowChoice.h"

namespace {

constexpr int kTextW = 200, kTextH = 200;
constexpr const char* kText = "Hi 42!";
const std::string kTextGame = FixturesDir() + "/games/text";

struct Line {
    float x, y;
    int align;
    float scale;
};
const Line kLines[] = {{10, 5, 0, 1}, {100, 25, 1, 1}, {190, 45, 2, 1},
                       {10, 70, 0, 2}, {100, 110, 1, 2}, {190, 150, 2, 2}};

void WriterDraw(CInstance*, CInstance*) {
    Text_SetFont(0);
    Draw_SetColour(0xFFFFFF);
    Draw_SetAlpha(1);
    for (const Line& l : kLines) {
        Text_SetHAlign(l.align);
        if (l.scale == 1) Text_Draw(l.x, l.y, kText, -1, -1);
        else Text_DrawTransformed(l.x, l.y, kText, -1, -1, l.scale, l.scale, 0);
    }
    Text_SetHAlign(0);
}

TEST(TextPixelTest, AKdatFontDrawsAlignedAndScaledAsItsFaceRendersIt) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GameFrameCapture capture{kTextW, kTextH, nullptr, {}};
    std::string error;
    ASSERT_TRUE(capture.Run(kTextGame, OneUnitLink<WriterDraw>("ksl_Object_Writer_Draw_0"), &error)) << error;
    ASSERT_EQ(capture.screen.size(), static_cast<size_t>(kTextW * kTextH)) << "no frame was read back";

    // The reference: the face's glyphs, each pixel of coverage a as grey a.
    kdat::FontFace face(FontFile("LiberationSans-Regular.ttf"));
    face.SetPoints(12);
    std::vector<kdat::GlyphImage> glyphs;
    int width = 0;
    for (const char* c = kText; *c; ++c) {
        glyphs.push_back(face.Render(static_cast<uint8_t>(*c), true));
        width += glyphs.back().shift;
    }
    std::vector<uint32_t> want(static_cast<size_t>(kTextW) * kTextH, 0);
    for (const Line& l : kLines) {
        int s = static_cast<int>(l.scale);
        int pen = static_cast<int>(l.x);
        if (l.align == 1) pen -= s == 1 ? width / 2 : width * s / 2;
        if (l.align == 2) pen -= width * s;
        for (const kdat::GlyphImage& g : glyphs) {
            int left = pen + g.offset * s;
            for (int y = 0; y < g.image.height * s; ++y)
                for (int x = 0; x < g.image.width * s; ++x) {
                    uint32_t a = g.image.rgba[(static_cast<size_t>(y / s) * g.image.width + x / s) * 4 + 3];
                    uint32_t& p = want[static_cast<size_t>(l.y + y) * kTextW + left + x];
                    ASSERT_EQ(p == 0 || a == 0, true) << "glyphs overlap: the reference cannot stand";
                    if (a) p = a << 16 | a << 8 | a;
                }
            pen += g.shift * s;
        }
    }

    int wrong = 0;
    for (int y = 0; y < kTextH; ++y)
        for (int x = 0; x < kTextW; ++x) {
            uint32_t got = capture.screen[static_cast<size_t>(y) * kTextW + x] & 0xFFFFFF;
            uint32_t exp = want[static_cast<size_t>(y) * kTextW + x];
            if (got != exp && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": got " << std::hex << got << " want " << exp;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
