// The sprite, background, texture and tile built-ins on a kdat-built game
// running on the null device: sQuad (three 8 x 8 frames on a texture page),
// bQuad (the same strip as a background) and a room of four tiles, three at
// depth 1000 and one at depth 500.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Background/Background_Main.h"
#include "Object/Object_Main.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Run/Room_Switch.h"
#include "Run/Run_Main.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Run/TestGame.h"
#include "engine/Sprite/SpriteFixture.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"
#include "support/TestSprites.h"

namespace {

// Sprites and backgrounds are numbered separately, so both can be 0.
constexpr int kQuad = 0, kBack = 0;
// The tiles of the room have consecutive ids, so the tile at index n has the id kFirstTile + n.
constexpr int kFirstTile = 10000001;

class GraphicsGameTest : public GraphicsBuiltinsTest {
protected:
    // The order matters: the device comes first, then the chunk readers, then the data they read,
    // and last the room, which needs the loaded data and the room order. ASSERT stops the set-up
    // at the first failure, and the test body is then not run.
    void SetUp() override {
        GraphicsBuiltinsTest::SetUp();
        // Built once; each test loads a fresh copy (loading rewrites it in place).
        static const std::vector<uint8_t> built =
            kdat::BuildGameData(FixturesDir() + "/games/graphics");
        // The copy is a member, so it outlives the test body and is still there when TearDown
        // releases the game data.
        bytes = built;
        GameData_ResetChunkReaders();
        Graphics_RegisterChunkReaders();
        Sprite_RegisterChunkReader();
        Background_RegisterChunkReader();
        uint32_t n = static_cast<uint32_t>(bytes.size());
        // Loading is tried only if the first scan succeeded, and the error text is added to the
        // failure.
        ASSERT_TRUE(GameData_PreScan(bytes.data(), n) && GameData_LoadChunks(bytes.data(), n)) << GameData_LastError();
        int32_t order[] = {0};
        RoomOrder_Set(order, 1);
        Object_Prepare();
        GameRunning = true;
        Game_Restart();
        ASSERT_NE(RunningRoom, nullptr);
        // The first instance of the room is the caller of every built-in run through Call. Tests
        // change its sprite, image index and position.
        painter = RunningRoom->instances.head;
        ASSERT_NE(painter, nullptr);
        // The tests index the tiles directly, so a different number has to stop them here.
        ASSERT_EQ(RunningRoom->tile_count, 4);
        // Messages and draws from starting the room are dropped, so that tests count only their
        // own.
        GraphicsMessages().clear();
        dev->ClearLog();
    }
    // This also runs when SetUp failed halfway. The running game goes first, then the sprites and
    // backgrounds it used, then the data, and the device of the base class last.
    void TearDown() override {
        testgame::Reset();
        Sprite_Init();
        Background_Shutdown();
        GameData_ResetChunkReaders();
        GameData_Release();
        GraphicsBuiltinsTest::TearDown();
    }
    Val Call(const char* name, std::initializer_list<Val> args = {}) { return CallAs(painter, name, args); }
    std::vector<double> Ids(const Val& v) { return Reals(v); }

    std::vector<uint8_t> bytes;
    CInstance* painter = nullptr;
};

// ---- Tiles -----------------------------------------------------------------------------------

TEST_F(GraphicsGameTest, TilesOfTheRoomByIdAndByIndex) {
    EXPECT_EQ(Call("tile_get_count").Real(), 4);
    EXPECT_EQ(Call("tile_get_id", {0}).Real(), kFirstTile);
    // An index below 0 or past the last tile gives -1 and logs nothing, as the check at the end
    // confirms.
    EXPECT_EQ(Call("tile_get_id", {-1}).Real(), -1);
    EXPECT_EQ(Call("tile_get_id", {4}).Real(), -1);
    EXPECT_EQ(Ids(Call("tile_get_ids")),
              (std::vector<double>{kFirstTile, kFirstTile + 1, kFirstTile + 2, kFirstTile + 3}));
    // This tile has a double width, a colour and a half-transparent alpha, so several getters must
    // return something other than a default.
    const int third = kFirstTile + 2;
    const std::pair<const char*, double> fields[] = {
        {"tile_get_x", 0},       {"tile_get_y", 32},        {"tile_get_left", 0},      {"tile_get_top", 0},
        {"tile_get_width", 8},   {"tile_get_height", 8},    {"tile_get_depth", 1000},  {"tile_get_visible", 1},
        {"tile_get_xscale", 2},  {"tile_get_yscale", 1},    {"tile_get_blend", 0xFF0000},
        {"tile_get_background", 1}};
    for (auto& [name, want] : fields) EXPECT_EQ(Call(name, {third}).Real(), want) << name;
    // The alpha comes from a byte: 128 of 255 is about 0.50196 and not exactly a half.
    EXPECT_NEAR(Call("tile_get_alpha", {third}).Real(), 128.0 / 255.0, 1e-6);
    EXPECT_TRUE(GraphicsMessages().empty());
}

TEST_F(GraphicsGameTest, SettersChangeOneTile) {
    const int id = kFirstTile + 1;
    Call("tile_set_position", {id, 5.5, 6});
    Call("tile_set_region", {id, 1, 2, 3, 4});
    Call("tile_set_scale", {id, -1, 3});
    Call("tile_set_blend", {id, 0x00FF00});
    Call("tile_set_alpha", {id, 1.5});  // not clamped
    Call("tile_set_visible", {id, 0});
    Call("tile_set_background", {id, 77});  // not checked
    // The fields are read from the room itself, so the setters are checked without relying on the
    // getters. The region 1, 2, 3, 4 is checked through its sum, 10.
    const RoomTile& t = RunningRoom->tiles[1];
    EXPECT_FLOAT_EQ(t.x, 5.5f);
    EXPECT_EQ(t.left + t.top + t.width + t.height, 10);
    EXPECT_EQ(t.xscale, -1);
    EXPECT_EQ(t.blend, 0x00FF00u);
    EXPECT_EQ(t.alpha, 1.5f);
    EXPECT_FALSE(t.visible);
    EXPECT_EQ(t.background, 77);
    // The neighbour keeps its white blend, which shows that the id was matched and not all tiles
    // changed.
    EXPECT_EQ(RunningRoom->tiles[0].blend, 0xFFFFFFu);  // the others keep theirs
}

TEST_F(GraphicsGameTest, ADeletedTileDoesNotExist) {
    const int id = kFirstTile;
    EXPECT_EQ(Call("tile_exists", {id}).Real(), 1);
    Call("tile_delete", {id});
    EXPECT_EQ(Call("tile_exists", {id}).Real(), 0);
    EXPECT_TRUE(GraphicsMessages().empty());  // tile_exists says nothing
    // Reading a deleted tile gives 0 and a message, so 0 alone does not prove that the tile is at
    // x = 0.
    EXPECT_EQ(Call("tile_get_x", {id}).Real(), 0);
    EXPECT_TRUE(GraphicsSaid("Tile does not exist."));
    // Without clearing, the message from the getter would satisfy the check on the setter.
    GraphicsMessages().clear();
    Call("tile_set_depth", {id, 3});
    EXPECT_TRUE(GraphicsSaid("Tile does not exist."));
    EXPECT_EQ(Call("tile_get_count").Real(), 3);
}

TEST_F(GraphicsGameTest, IdsAtADepthCompareExactly) {
    // If the room has tiles but none at this depth, the result is an array holding a single 0, not
    // an empty array. Scripts cannot use its length to tell this from one hit.
    EXPECT_EQ(Ids(Call("tile_get_ids_at_depth", {999})), std::vector<double>{0});
    EXPECT_EQ(Ids(Call("tile_get_ids_at_depth", {500})), std::vector<double>{kFirstTile + 3});
    EXPECT_EQ(Ids(Call("tile_get_ids_at_depth", {1000})).size(), 3u);
    EXPECT_TRUE(Call("tile_get_ids", {1}).IsUndefined());
    EXPECT_TRUE(GraphicsSaid("Incorrect argument count"));
    // Both layers go, which leaves the room without tiles. From then on the same queries return
    // undefined in place of an array.
    Call("tile_layer_delete", {1000});
    Call("tile_layer_delete", {500});
    EXPECT_TRUE(Call("tile_get_ids").IsUndefined());  // no tiles at all
    EXPECT_TRUE(Call("tile_get_ids_at_depth", {999}).IsUndefined());
}

TEST_F(GraphicsGameTest, LayersByDepth) {
    // The flag changes on each of the three tiles at depth 1000, while the one at 500 stays
    // visible.
    Call("tile_layer_hide", {1000});
    EXPECT_FALSE(RunningRoom->tiles[0].visible);
    EXPECT_FALSE(RunningRoom->tiles[2].visible);
    EXPECT_TRUE(RunningRoom->tiles[3].visible);
    Call("tile_layer_show", {1000});
    EXPECT_TRUE(RunningRoom->tiles[0].visible);

    Call("tile_layer_shift", {1000, 4, -2});
    // The second tile started at x = 16 and y = 0, so shifting by 4 and -2 brings it to 20 and -2.
    // The tile at depth 500 stays at 100.
    EXPECT_EQ(Call("tile_get_x", {kFirstTile + 1}).Real(), 20);
    EXPECT_EQ(Call("tile_get_y", {kFirstTile + 1}).Real(), -2);
    EXPECT_EQ(Call("tile_get_x", {kFirstTile + 3}).Real(), 100);

    // The first tile now spans x 4 to 12: its right edge is outside it.
    EXPECT_EQ(Call("tile_layer_find", {1000, 20, 0}).Real(), kFirstTile + 1);
    EXPECT_EQ(Call("tile_layer_find", {1000, 11.5, 0}).Real(), kFirstTile);
    EXPECT_EQ(Call("tile_layer_find", {1000, 12, 0}).Real(), -1);
    EXPECT_EQ(Call("tile_layer_find", {500, 105, 105}).Real(), kFirstTile + 3);

    // Moving the layer gives its tile the new depth, which is why the delete at depth 1000 can
    // find it at (105, 105).
    Call("tile_layer_depth", {500, 1000});
    EXPECT_EQ(Call("tile_get_depth", {kFirstTile + 3}).Real(), 1000);
    Call("tile_layer_delete_at", {1000, 105, 105});
    EXPECT_EQ(Call("tile_exists", {kFirstTile + 3}).Real(), 0);
    EXPECT_EQ(Call("tile_get_count").Real(), 3);
}

TEST_F(GraphicsGameTest, AddedTilesAreOpaqueWhiteAndVisible) {
    // The arguments are background, left, top, width, height, x, y and depth. The new tile gets
    // the next id after the four that were loaded.
    int id = static_cast<int>(Call("tile_add", {kBack, 8, 0, 8, 8, 10, 12, 100}).Real());
    EXPECT_EQ(id, kFirstTile + 4);
    EXPECT_EQ(Call("tile_exists", {id}).Real(), 1);
    EXPECT_EQ(Call("tile_get_alpha", {id}).Real(), 1);
    EXPECT_EQ(Call("tile_get_blend", {id}).Real(), 16777215);
    EXPECT_EQ(Call("tile_get_visible", {id}).Real(), 1);
    EXPECT_EQ(Call("tile_get_left", {id}).Real(), 8);
    EXPECT_EQ(Call("tile_get_y", {id}).Real(), 12);
    EXPECT_EQ(Call("tile_get_depth", {id}).Real(), 100);
    EXPECT_TRUE(GraphicsMessages().empty());
    // With a background that does not exist nothing is added: the count stays at five, the four
    // loaded tiles and the one added above.
    EXPECT_EQ(Call("tile_add", {7, 0, 0, 8, 8, 10, 10, 100}).Real(), -1);
    EXPECT_TRUE(GraphicsSaid("Background does not exist."));
    EXPECT_EQ(Call("tile_get_count").Real(), 5);
}

// ---- Sprites and textures --------------------------------------------------------------------

// The texture coordinates of the first vertex of every textured draw.
std::vector<std::pair<float, float>> DrawnUVs(NullDevice* dev) {
    // Textured draws are recognised by their 24-byte vertices. Draws without vertices are skipped,
    // so the first vertex can be read.
    std::vector<std::pair<float, float>> out;
    for (const CapturedDraw& d : CaptureDraws(dev))
        if (d.stride == 24 && !d.vertices.empty()) out.emplace_back(d.vertices[0].u, d.vertices[0].v);
    return out;
}

TEST_F(GraphicsGameTest, ANegativeSubimageIsTheInstancesImageIndexRoundedDown) {
    std::vector<double> frame2 = Reals(Call("sprite_get_uvs", {kQuad, 2}));
    ASSERT_EQ(frame2.size(), 8u);
    // 2.7 must select frame 2. Rounding to the nearest whole number would give 3, one past the
    // last of the three frames.
    painter->image_index = 2.7f;
    Call("draw_sprite", {kQuad, -1, 10, 10});
    auto uvs = DrawnUVs(dev);
    ASSERT_EQ(uvs.size(), 1u);
    EXPECT_FLOAT_EQ(uvs[0].first, static_cast<float>(frame2[0]));
    EXPECT_FLOAT_EQ(uvs[0].second, static_cast<float>(frame2[1]));

    // The log still holds the first draw, so it is cleared to leave only the direct one.
    dev->ClearLog();
    // For a positive index, cutting off the fraction and rounding down agree, so both ways draw
    // the same frame. They would part below zero, where -0.5 gives 0 one way and -1 the other.
    Draw_Sprite(painter, kQuad, -1, 10, 10);  // the direct entry truncates
    auto direct = DrawnUVs(dev);
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0], uvs[0]);
}

TEST_F(GraphicsGameTest, UVsOfPageFramesAndOfRuntimeFrames) {
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<double> uv = Reals(Call("sprite_get_uvs", {kQuad, frame}));
        ASSERT_EQ(uv.size(), 8u);
        // The first four of the eight values are left, top, right and bottom as fractions of the
        // texture page, so they lie between 0 and 1 and are in rising order.
        for (int i = 0; i < 4; ++i) {
            EXPECT_GE(uv[static_cast<size_t>(i)], 0) << frame;
            EXPECT_LE(uv[static_cast<size_t>(i)], 1) << frame;
        }
        EXPECT_LT(uv[0], uv[2]);
        EXPECT_LT(uv[1], uv[3]);
    }
    Val texture = Call("sprite_get_texture", {kQuad, 0});
    EXPECT_EQ(texture.Kind(), ValueKind::Pointer);
    EXPECT_EQ(Call("texture_exists", {texture}).Real(), 0);  // an entry, not a slot
    // The texture value leads back to the same entry, so asking by texture and asking by sprite
    // and frame must agree.
    EXPECT_EQ(Reals(Call("texture_get_uvs", {texture})), Reals(Call("sprite_get_uvs", {kQuad, 0})));

    TestSprite_Put(3, 4, 4, 0, 0);  // frames made at run time
    // A frame made at run time has a texture of its own and fills it, hence 0, 0, 1, 1. Its
    // texture is a real slot, so texture_exists says 1.
    EXPECT_EQ(Reals(Call("sprite_get_uvs", {3, 0})), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(Call("texture_exists", {Call("sprite_get_texture", {3, 0})}).Real(), 1);
}

TEST_F(GraphicsGameTest, MissingSpritesAreReported) {
    const std::pair<const char*, std::vector<Val>> calls[] = {
        {"draw_sprite", {9, 0, 0, 0}},
        {"draw_sprite_ext", {9, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1}},
        {"draw_sprite_pos", {9, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1}},
        {"collision_shape", {9, 0, 0, 0, 0, 1, 1, 0, 0}},
    };
    for (auto& [name, args] : calls) {
        // Every call must produce the message itself and not inherit it from the row before.
        GraphicsMessages().clear();
        CallAs(painter, name, args);
        EXPECT_TRUE(GraphicsSaid("Trying to draw non-existing sprite.")) << name;
    }
    GraphicsMessages().clear();
    EXPECT_TRUE(Call("sprite_get_texture", {9, 0}).IsUndefined());
    EXPECT_TRUE(GraphicsSaid("Trying to get texture from non-existing sprite."));
    // Nothing may have reached the device, neither from the calls in the table nor, below, from
    // the direct entry.
    EXPECT_EQ(Draws(), 0u);
    Draw_SpriteExt(painter, 9, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Draws(), 0u);
}

// The sprite draws take plain Reals through one test of them all; the same
// numbers as other kinds, and a NaN or an infinity (read as 0), take the
// typed reads and must draw exactly the same.
TEST_F(GraphicsGameTest, SpriteDrawsReadEveryKindOfNumberAlike) {
    const std::pair<const char*, std::vector<double>> calls[] = {
        {"draw_sprite", {kQuad, 1, 10, 12}},
        {"draw_sprite_ext", {kQuad, 2, 10, 12, 2, -1, 30, 0x8040FF, 0.5}},
        {"draw_sprite_stretched", {kQuad, 0, 4, 6, 20, 10}},
        {"draw_sprite_stretched_ext", {kQuad, 0, 4, 6, 20, 10, 0xFF, 0.25}},
        {"draw_sprite_part", {kQuad, 1, 2, 2, 4, 4, 30, 30}},
        {"draw_sprite_part_ext", {kQuad, 1, 2, 2, 4, 4, 30, 30, 2, 3, 0xFF00, 0.75}},
        {"draw_sprite_general", {kQuad, 1, 1, 1, 5, 5, 30, 30, 2, 2, 45, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 1}},
        {"draw_sprite_tiled", {kQuad, 0, 3, 5}},
        {"draw_sprite_tiled_ext", {kQuad, 0, 3, 5, 2, 2, 0xFF, 1}},
    };
    // Draws once and flattens all captured vertices into one list of numbers, so two calls can be
    // compared with a single equality. The log is cleared first to keep earlier draws out.
    auto drawn = [&](const char* name, const std::vector<Val>& args) {
        dev->ClearLog();
        CallAs(painter, name, args);
        std::vector<float> out;
        for (const CapturedDraw& d : CaptureDraws(dev))
            for (const CapturedVertex& v : d.vertices) out.insert(out.end(), {v.x, v.y, v.u, v.v, float(v.colour)});
        return out;
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (auto& [name, numbers] : calls) {
        const std::vector<Val> reals(numbers.begin(), numbers.end());
        const std::vector<float> expected = drawn(name, reals);
        // Two empty lists are equal, so without this check a call that draws nothing would pass
        // every comparison that follows.
        ASSERT_FALSE(expected.empty()) << name;
        for (size_t at = 0; at < numbers.size(); ++at) {
            // A fraction such as the alpha 0.5 cannot be kept in an Int32 and is left out.
            if (numbers[at] != std::trunc(numbers[at])) continue;
            std::vector<Val> args = reals;
            // Only one argument changes at a time, which checks for each position that a single
            // value of another kind leaves the picture unchanged.
            args[at] = Val::Int32(static_cast<int32_t>(numbers[at]));
            EXPECT_EQ(drawn(name, args), expected) << name << " argument " << at << " as Int32";
        }
        std::vector<Val> atZero = reals;
        // Argument 2 is the x position, or the left edge of the region in the part and general
        // calls. A call with a real 0 there sets the expected result for NaN and both infinities.
        atZero[2] = Val(0.0);
        const std::vector<float> zeroX = drawn(name, atZero);
        for (double bad : {nan, inf, -inf}) {
            std::vector<Val> args = reals;
            args[2] = Val(bad);
            EXPECT_EQ(drawn(name, args), zeroX) << name << " with x " << bad;
        }
    }
    EXPECT_TRUE(GraphicsMessages().empty());
}

TEST_F(GraphicsGameTest, DrawSelfDrawsTheInstancesSprite) {
    GraphicsMessages().clear();
    painter->sprite_index = kQuad;
    // 1.5 selects frame 1, whose left edge is compared below. The instance's own index is used, as
    // draw_self takes no arguments.
    painter->image_index = 1.5f;
    painter->x = 20;
    Call("draw_self");
    auto draws = CaptureDraws(dev);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].u, static_cast<float>(Reals(Call("sprite_get_uvs", {kQuad, 1}))[0]));
    // Sprite 9 does not exist, so draw_self reports it with the same text as draw_sprite.
    painter->sprite_index = 9;
    Call("draw_self");
    EXPECT_TRUE(GraphicsSaid("Trying to draw non-existing sprite."));
}

// Legacy game data draws backgrounds; version-2 data draws sprites in
// their place, at frame 0.
TEST_F(GraphicsGameTest, BackgroundsOrTheirSprites) {
    std::vector<double> whole = Reals(Call("background_get_uvs", {kBack}));
    ASSERT_EQ(whole.size(), 8u);
    Call("draw_background", {kBack, 0, 0});
    auto uvs = DrawnUVs(dev);
    ASSERT_EQ(uvs.size(), 1u);
    EXPECT_FLOAT_EQ(uvs[0].first, static_cast<float>(whole[0]));
    // Index 3 has no background, and the call logs a message.
    Call("draw_background", {3, 0, 0});
    EXPECT_TRUE(GraphicsSaid("Trying to draw non-existing background."));

    dev->ClearLog();
    // The flag is global, so it is set for this one call and put back at once. While it is set,
    // the index given to draw_background_ext names a sprite, and the drawn coordinates must be
    // those of frame 0 of sQuad.
    g_GameDataVersion2 = true;
    Call("draw_background_ext", {kQuad, 4, 4, 1, 1, 0, 0xFFFFFF, 1});
    g_GameDataVersion2 = false;
    uvs = DrawnUVs(dev);
    ASSERT_EQ(uvs.size(), 1u);
    EXPECT_FLOAT_EQ(uvs[0].first, static_cast<float>(Reals(Call("sprite_get_uvs", {kQuad, 0}))[0]));
}

TEST_F(GraphicsGameTest, BackgroundAndFontTextures) {
    Val texture = Call("background_get_texture", {kBack});
    EXPECT_EQ(texture.Kind(), ValueKind::Pointer);
    // Coordinates asked for by texture and by background must be the same, as with sprites.
    EXPECT_EQ(Reals(Call("texture_get_uvs", {texture})), Reals(Call("background_get_uvs", {kBack})));
    EXPECT_TRUE(Call("background_get_texture", {5}).IsUndefined());
    EXPECT_TRUE(GraphicsSaid("Trying to get texture from non-existing background."));
    // Any font index is missing in this game, so both font calls return undefined.
    EXPECT_TRUE(Call("font_get_texture", {0}).IsUndefined());  // the game has no fonts
    EXPECT_TRUE(Call("font_get_uvs", {0}).IsUndefined());
    EXPECT_TRUE(GraphicsSaid("trying to get texture from non-existing font"));
}

}  // namespace
