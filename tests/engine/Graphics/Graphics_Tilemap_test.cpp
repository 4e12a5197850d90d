// Tilemaps and single tiles: culling, tile words, requests to the batch and
// the slow path of cropped tile sets.
#include "Graphics/Graphics_Tilemap.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Graphics/Graphics_DrawServices.h"
#include "Graphics/Graphics_Texture.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Room/LayerCalls.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Object/Instance_Class.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr uint32_t kMirror = 1u << 28, kFlip = 1u << 29, kRotate = 1u << 30;

int32_t g_frames[16];

class TilemapTest : public NullGraphicsTest {
protected:
    int texture = -1;
    TexturePageEntry entry{};
    const int view[4] = {0, 0, 100, 100};

    // Background 7: a 64 x 32 image of 8 x 8 tiles, 4 columns of them used;
    // tile i draws tile i. Background 3 does not exist.
    void SetUp() override {
        NullGraphicsTest::SetUp();
        std::vector<uint32_t> px(64 * 32, 0xFFFFFFFFu);
        texture = Texture_CreateFromPixels(64, 32, px.data(), static_cast<uint32_t>(px.size() * 4));
        for (int i = 0; i < 16; ++i) g_frames[i] = i;
        Background_Init();
        for (int i = 0; i < 8; ++i) Background_AddEmpty();
        Background_Delete(3);
        CBackgroundClass* b = Set();
        b->width = 64;
        b->height = 32;
        b->texture = texture;  // the background's own now
        b->tile_width = b->tile_height = 8;
        b->tile_columns = 4;
        b->frames_per_tile = 1;
        b->tile_count = 8;
        b->tile_ids = g_frames;
        GlobalTileMask = 0xFFFFFFFFu;
    }
    void TearDown() override {
        Set()->entry = nullptr;
        Background_Shutdown();
        GlobalTileMask = 0xFFFFFFFFu;
        NullGraphicsTest::TearDown();
    }
    static CBackgroundClass* Set() { return Background_Get(7); }
    std::vector<CapturedDraw> Drawn() { return CaptureDraws(dev); }
    // A page entry holding the image at (sx, 0) of the 64-wide page.
    void UseEntry(int16_t sx, int16_t targetX) {
        entry = {sx, 0, 32, 16, targetX, 0, 32, 16, 32, 16, static_cast<int16_t>(texture)};
        Set()->entry = &entry;  // as an entry of the game data: not the background's
    }
};

TEST_F(TilemapTest, CellsBecomeQuadsAndEmptyCellsStillCountTowardTheRequest) {
    const uint32_t cells[8] = {1, 2, 0, 3, 0, 0, 5, 6};
    TilemapDrawSource map{7, 0, 0, 4, 2, 0, cells, 0xFFFFFFFFu};
    Tilemap_Draw(view, nullptr, &map, 0, 0, 0);
    auto d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 5u * 6);  // the request's unused tiles went back
    // Cell (1, 0) holds tile 2: column 2 of the image.
    const CapturedVertex* v = &d[0].vertices[6];
    EXPECT_FLOAT_EQ(v[0].x, 8);
    EXPECT_FLOAT_EQ(v[5].x, 16);
    EXPECT_FLOAT_EQ(v[5].y, 8);
    EXPECT_FLOAT_EQ(v[0].u, 16.0f / 64);
    EXPECT_FLOAT_EQ(v[5].u, 24.0f / 64);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    // Tile 5 sits on the image's second row.
    EXPECT_FLOAT_EQ(d[0].vertices[18].v, 8.0f / 32);
}

TEST_F(TilemapTest, OnlyVisibleColumnsAndRowsAreVisited) {
    uint32_t cells[4] = {1, 2, 3, 4};
    TilemapDrawSource map{7, 0, 0, 4, 1, 0, cells, 0xFFFFFFFFu};
    Tilemap_Draw(view, nullptr, &map, -20, 0, 0);  // the left edge lies left of the view
    auto d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 12u);
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, -4);  // column 2 starts at -20 + 16

    dev->ClearLog();
    Tilemap_Draw(view, nullptr, &map, 200, 0, 0);
    Tilemap_Draw(view, nullptr, &map, 0, -50, 0);
    EXPECT_TRUE(Drawn().empty());

    // On a layer: the element's position plus the layer's offset.
    map.x = 10;
    TilemapLayerOffset layer{-30, 0};
    Tilemap_Draw(view, &layer, &map, 500, 500, 0);
    d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, -4);
}

TEST_F(TilemapTest, MirrorAppliesBeforeTheTurn) {
    const uint32_t words[] = {1 | kMirror | kRotate, 1 | kFlip};
    for (uint32_t w : words) Tile_DrawOne(view, 7, w, 0, 0, 0, 0);
    auto d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 12u);
    const float uL = 8.0f / 64, uR = 16.0f / 64, vT = 0, vB = 8.0f / 32;
    // Mirrored (left and right exchanged), then turned clockwise: the
    // quad's top-left shows the image's bottom-left.
    const CapturedVertex* v = d[0].vertices.data();
    EXPECT_FLOAT_EQ(v[0].u, uR);
    EXPECT_FLOAT_EQ(v[0].v, vB);
    EXPECT_FLOAT_EQ(v[1].u, uR);  // top-right shows the top-left
    EXPECT_FLOAT_EQ(v[1].v, vT);
    EXPECT_FLOAT_EQ(v[5].u, uL);  // bottom-right shows the top-right
    EXPECT_FLOAT_EQ(v[5].v, vT);
    // Flipped only.
    EXPECT_FLOAT_EQ(v[6].u, uL);
    EXPECT_FLOAT_EQ(v[6].v, vB);
}

TEST_F(TilemapTest, TheGlobalMaskCanTakeMirroringAway) {
    GlobalTileMask = ~kMirror;
    Tile_DrawOne(view, 7, 1 | kMirror, 0, 0, 0, 0);
    auto d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_FLOAT_EQ(d[0].vertices[0].u, 8.0f / 64);
}

TEST_F(TilemapTest, AnimatedTilesLookUpTheirFrame) {
    // Two frames per tile: tile 1 shows 1 then 3.
    const int32_t frames[] = {0, 0, 1, 3, 2, 2};
    Set()->frames_per_tile = 2;
    Set()->tile_count = 3;
    Set()->tile_ids = frames;
    Tile_DrawOne(view, 7, 1, 3, 0, 0, 5);  // frame 3 wraps to 1
    const uint32_t cells[] = {1, 2};
    TilemapDrawSource map{7, 0, 0, 2, 1, 0, cells, 0xFFFFFFFFu};
    Tilemap_Draw(view, nullptr, &map, 0, 0, 0);
    // A word beyond the frame table draws nothing.
    Tile_DrawOne(view, 7, 9, 0, 0, 0, 0);
    auto d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 18u);
    EXPECT_FLOAT_EQ(d[0].vertices[0].u, 24.0f / 64);  // tile 3
    EXPECT_FLOAT_EQ(d[0].vertices[0].z, 5);
    EXPECT_FLOAT_EQ(d[0].vertices[6].u, 8.0f / 64);   // tile 1
}

TEST_F(TilemapTest, APageEntryTileSetStepsByItsTilesNotByItsPlaceOnThePage) {
    UseEntry(32, 0);
    Tile_DrawOne(view, 7, 2, 0, 0, 0, 0);
    auto d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_FLOAT_EQ(d[0].vertices[0].u, (32.0f + 16) / 64);
    EXPECT_FLOAT_EQ(d[0].vertices[5].u, (32.0f + 24) / 64);
}

TEST_F(TilemapTest, ACroppedTileSetDrawsEveryCellThroughTheBackground) {
    UseEntry(0, 1);  // trimmed: the slow path
    const uint32_t cells[4] = {1, 0, 2 | kMirror, 3 | kRotate};
    TilemapDrawSource map{7, 0, 0, 4, 1, 0, cells, 0xFFFFFFFFu};
    Tilemap_Draw(view, nullptr, &map, 1000, 0, 0);  // far outside the view: no culling here
    auto d = Drawn();
    ASSERT_EQ(VertexCount(d), 3u * 6);
    std::vector<std::pair<float, float>> spans;  // each quad's left and right
    for (const CapturedDraw& draw : d)
        for (size_t i = 0; i + 5 < draw.vertices.size(); i += 6) {
            float lo = draw.vertices[i].x, hi = lo;
            for (size_t k = i; k < i + 6; ++k) lo = std::min(lo, draw.vertices[k].x), hi = std::max(hi, draw.vertices[k].x);
            spans.emplace_back(lo, hi);
        }
    // Tile 1 at the map's left edge; the mirrored tile 2 drawn from its right
    // edge back over its cell; tile 3 turned a quarter over its cell.
    const std::vector<std::pair<float, float>> want = {{1000, 1008}, {1016, 1024}, {1024, 1032}};
    EXPECT_EQ(spans, want);
    // The cell's left edge, 8, counts in the entry's frame, whose first
    // column was trimmed: the page's column 7.
    EXPECT_FLOAT_EQ(d[0].vertices[0].u, 7.0f / 64);
}

TEST_F(TilemapTest, AMapLargerThanOneRequestDrawsEveryCell) {
    std::vector<uint32_t> cells(120 * 100, 1);
    TilemapDrawSource map{7, 0, 0, 120, 100, 0, cells.data(), 0xFFFFFFFFu};
    const int all[4] = {0, 0, 960, 800};
    Tilemap_Draw(all, nullptr, &map, 0, 0, 0);
    auto d = Drawn();
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(VertexCount(d), 12000u * 6);
    EXPECT_FLOAT_EQ(d.back().vertices.back().x, 960);
    EXPECT_FLOAT_EQ(d.back().vertices.back().y, 800);
}

// draw_tilemap and draw_tile: in the current view, at the calling
// instance's depth, the map at the given place without its own or its
// layer's offset; their messages.
TEST_F(TilemapTest, TheDrawBuiltinsDrawInTheCurrentViewAtTheCallersDepth) {
    using namespace layercalls;
    if (Builtin_FindIndex("draw_tile") < 0) Layer_RegisterFunctions();
    g_ConsoleDebuggerSink = CollectDebug;
    DebugText().clear();
    ShownDialogs().clear();
    CRoomClass room;
    CRoomClass* running = RunningRoom;
    RunningRoom = &room;
    CRoomLayer* layer = Layer_Create(&room, 0, "l");
    layer->x = 500;
    auto* m = static_cast<CLayerTilemapElement*>(Layer_NewElement(LayerElementType::Tilemap));
    m->tileset = 7;
    m->x = 300;
    m->width = 4;
    m->height = 1;
    m->cells = static_cast<uint32_t*>(MemAlloc(4 * sizeof(uint32_t)));
    for (uint32_t i = 0; i < 4; ++i) m->cells[i] = i + 1;
    const double map = Layer_AddElement(&room, layer, m, true);
    const double empty = Layer_AddElement(&room, layer, Layer_NewElement(LayerElementType::Tilemap), true);
    CInstance* self = new CInstance(0, 0, 100001, -1, false);
    self->depth = 7;
    Graphics_SetCurrentView(0, 0, 20, 100, 0);

    Call("draw_tilemap", {map, 4, 10}, self);  // columns 0 to 2 reach into the view
    GlobalTileMask = ~kMirror;
    Call("draw_tile", {7, static_cast<double>(2 | kMirror), 0, 40, 50}, self);  // outside the view: still drawn
    auto d = Drawn();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 4u * 6);
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, 4);
    EXPECT_FLOAT_EQ(d[0].vertices[0].y, 10);
    EXPECT_FLOAT_EQ(d[0].vertices[12].x, 20);  // the third cell
    const CapturedVertex& tile = d[0].vertices[18];
    EXPECT_FLOAT_EQ(tile.x, 40);
    EXPECT_FLOAT_EQ(tile.y, 50);
    EXPECT_FLOAT_EQ(tile.u, 16.0f / 64);  // tile 2, not mirrored: the global mask took the bit
    for (const CapturedVertex& v : d[0].vertices) EXPECT_FLOAT_EQ(v.z, 7);
    EXPECT_EQ(DebugText(), "");

    dev->ClearLog();
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* debug;   // to the debug console alone, or
        const char* dialog;  // shown
    };
    const Case cases[] = {
        {"draw_tilemap", {12345, 0, 0}, "draw_tilemap() - couldn't find specified tilemap\n", nullptr},
        {"draw_tilemap", {empty, 0, 0}, nullptr, "draw_tilemap() - tilemap element corrupted"},
        {"draw_tilemap", {map, 0}, nullptr, "draw_tilemap() - wrong number of arguments"},
        {"draw_tile", {3, 1, 0, 0, 0}, "draw_tile() - couldn't find specified tilemap\n", nullptr},
        {"draw_tile", {7, 8, 0, 0, 0}, "draw_tile() - tile index outside tile set count\n", nullptr},
        {"draw_tile", {7, 1, 0, 0}, nullptr, "draw_tile() - wrong number of arguments"},
    };
    for (const Case& c : cases) {
        DebugText().clear();
        ShownDialogs().clear();
        Call(c.name, c.args, self);
        if (c.dialog) {
            EXPECT_TRUE(LastDialogHas(c.dialog)) << c.name;
        } else {
            EXPECT_EQ(DebugText(), c.debug) << c.name;
            EXPECT_TRUE(ShownDialogs().empty()) << c.name;
        }
    }
    EXPECT_TRUE(Drawn().empty());

    delete self;
    RunningRoom = running;
    g_ConsoleDebuggerSink = nullptr;
}

TEST_F(TilemapTest, AMissingTileSetDrawsNothing) {
    const uint32_t cells[1] = {1};
    TilemapDrawSource map{3, 0, 0, 1, 1, 0, cells, 0xFFFFFFFFu};
    Tilemap_Draw(view, nullptr, &map, 0, 0, 0);
    Tile_DrawOne(view, 3, 1, 0, 0, 0, 0);
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace
