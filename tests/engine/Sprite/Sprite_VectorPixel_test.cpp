// Vector frames on the OpenGL back end, read back from a game's second
// frame: a placement clipped by a mask and one after it that is not, an
// anti-aliasing fringe at level 1 and at level 0, and a bitmap fill
// repeated and clamped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Function/Function_Graphics.h"
#include "Graphics/Graphics_Texture.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Vector.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "support/OneUnitLink.h"
#include "support/WindowChoice.h"

namespace {

constexpr int W = 120, H = 60;
const std::string kVectorGame = FixturesDir() + "/games/vectorframe";

VectorMatrix Scaled(float s, float tx = 0, float ty = 0) {
    VectorMatrix m;
    m.m[0][0] = m.m[1][1] = s;
    m.m[2][2] = m.m[3][3] = 1;
    m.m[3][0] = tx;
    m.m[3][1] = ty;
    return m;
}

// A 20 x 20 pixel square (400 stored units) of fill 0, each corner's
// normal pointing out on the diagonal so that a fringe stands one normal
// width off every edge.
VectorSubshape Square(float side = 400) {
    VectorSubshape s;
    s.fill = 0;
    s.points = {0, 0, side, 0, side, side, 0, side};
    s.point_count = 4;
    s.triangles = {0, 1, 2, 0, 2, 3};
    s.triangle_count = 2;
    s.fill_edges = {0, 1, 1, 2, 2, 3, 3, 0};
    s.fill_edge_count = 4;
    s.fill_normals = {-1, -1, 1, -1, 1, 1, -1, 1};
    s.fill_normal_count = 4;
    return s;
}

std::unique_ptr<VectorShape> ShapeOf(int id, std::unique_ptr<VectorFill> fill, VectorSubshape s) {
    auto shape = std::make_unique<VectorShape>();
    shape->type = VECTOR_ITEM_SHAPE;
    shape->id = id;
    VectorStyleGroup g;
    g.fills.push_back(std::move(fill));
    g.fill_count = 1;
    g.subshapes.push_back(std::move(s));
    g.subshape_count = 1;
    shape->groups.push_back(std::move(g));
    shape->group_count = 1;
    return shape;
}

std::unique_ptr<VectorFill> White() {
    auto f = std::make_unique<VectorSolidFill>();
    f->type = VECTOR_FILL_SOLID;
    f->colour = 0xFFFFFFFFu;
    return f;
}

// One texel is 5 pixels (100 stored units).
std::unique_ptr<VectorFill> Checker(int kind) {
    auto f = std::make_unique<VectorBitmapFill>();
    f->type = VECTOR_FILL_BITMAP;
    f->kind = kind;
    f->item = 3;
    f->matrix = Scaled(0.01f);
    return f;
}

VectorPlacement PlaceAt(int item, int depth, int clip, float x, float y) {
    VectorPlacement p;
    p.draw = 1;
    p.item = item;
    p.depth = depth;
    p.clip_depth = clip;
    p.matrix = Scaled(1, x * 20, y * 20);
    return p;
}

// Items: 0 a white square, 1 its left half, 2 and 4 checkered squares
// repeated and clamped, 3 a 2 x 2 bitmap (white, black / black, white).
// Frame 0: the half as a mask (clip depth 5) over the square at depth 3,
// then the square again at depth 6, 24 pixels down. Frame 1: the square
// alone. Frame 2: the checkered squares side by side.
std::unique_ptr<CSprite> s_sprite;

CSprite* Sprite() {
    if (s_sprite) return s_sprite.get();
    s_sprite = std::make_unique<CSprite>();
    auto* data = new VectorData;
    data->items.push_back(ShapeOf(1, White(), Square()));
    VectorSubshape half = Square();
    half.points = {0, 0, 200, 0, 200, 400, 0, 400};
    data->items.push_back(ShapeOf(2, White(), half));
    data->items.push_back(ShapeOf(3, Checker(0), Square()));
    auto bitmap = std::make_unique<VectorBitmap>();
    bitmap->type = VECTOR_ITEM_BITMAP;
    const uint32_t pixels[4] = {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu};
    bitmap->texture = Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
    bitmap->device = Texture_GetDevice(bitmap->texture);
    data->items.push_back(std::move(bitmap));
    data->items.push_back(ShapeOf(5, Checker(1), Square()));
    data->item_count = 5;
    const std::vector<std::vector<VectorPlacement>> frames = {
        {PlaceAt(1, 1, 5, 0, 0), PlaceAt(0, 3, 0, 0, 0), PlaceAt(0, 6, 0, 0, 24)},
        {PlaceAt(0, 1, 0, 0, 0)},
        {PlaceAt(2, 1, 0, 0, 0), PlaceAt(4, 2, 0, 30, 0)},
    };
    for (const auto& placements : frames) {
        VectorFrame f;
        f.placements = placements;
        f.placement_count = static_cast<int32_t>(placements.size());
        data->timeline.frames.push_back(std::move(f));
    }
    data->timeline.frame_count = 3;
    s_sprite->vector = data;
    s_sprite->kind = SPRITE_VECTOR;
    s_sprite->frame_count = 3;
    return s_sprite.get();
}

void PainterDraw(CInstance*, CInstance*) {
    CSprite* s = Sprite();
    s->DrawVectorFrame(0, 0, 0, 2, 2, 1, 1, 0, 0xFFFFFF, 1);
    SwfAA_Enabled = true;
    SwfAA_Level = 1;
    s->DrawVectorFrame(1, 0, 0, 30, 2, 1, 1, 0, 0xFFFFFF, 1);
    SwfAA_Level = 0;
    s->DrawVectorFrame(1, 0, 0, 30, 32, 1, 1, 0, 0xFFFFFF, 1);
    SwfAA_Enabled = false;
    SwfAA_Level = 1;
    s->DrawVectorFrame(2, 0, 0, 60, 2, 1, 1, 0, 0xFFFFFF, 1);
}

TEST(VectorPixelTest, MasksFringesAndBitmapFillsOnTheScreen) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GameFrameCapture capture{W, H, [] { s_sprite.reset(); }, {}};
    std::string error;
    const bool ran = capture.Run(kVectorGame, OneUnitLink<PainterDraw>("ksl_Object_Painter_Draw_0"), &error);
    s_sprite.reset();
    ASSERT_TRUE(ran) << error;
    ASSERT_EQ(capture.screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";
    // White under the solid formula is 254 at alpha 254: 253 once blended.
    auto at = [&](int x, int y) {
        const int g = static_cast<int>(capture.screen[static_cast<size_t>(y) * W + x] & 0xFF);
        return g >= 250 ? 'W' : g == 0 ? '.' : 'g';
    };

    // The masked square shows only in the mask's left half; the square
    // drawn after the mask is whole.
    EXPECT_EQ(at(2 + 5, 2 + 10), 'W');
    EXPECT_EQ(at(2 + 15, 2 + 10), '.');
    EXPECT_EQ(at(2 + 5, 26 + 10), 'W');
    EXPECT_EQ(at(2 + 15, 26 + 10), 'W');

    // Level 1: the pixel beyond the right edge is part covered; level 0 adds nothing.
    EXPECT_EQ(at(30 + 19, 2 + 10), 'W');
    EXPECT_EQ(at(30 + 20, 2 + 10), 'g');
    EXPECT_EQ(at(30 + 19, 32 + 10), 'W');
    EXPECT_EQ(at(30 + 20, 32 + 10), '.');

    // Texels of 5 pixels: repeated, white black white black; clamped, the
    // last texel goes on.
    const char repeated[] = "W.W.", clamped[] = "W...";
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(at(60 + 5 * t + 2, 2 + 2), repeated[t]) << t;
        EXPECT_EQ(at(90 + 5 * t + 2, 2 + 2), clamped[t]) << t;
    }
}

}  // namespace
